#pragma once

#include <atomic>

namespace tavo {

// A lock of one byte for state that is rarely contended: a waiting thread sleeps until the
// holder lets go. Every formula of a file holds two (for its step text and its compiled form),
// where a std::mutex would take 40 bytes each and cost more to take and let go.
class ByteLock {
  public:
    void lock() {
        while (held_.test_and_set(std::memory_order_acquire)) {
            held_.wait(true, std::memory_order_relaxed);
        }
    }
    void unlock() {
        held_.clear(std::memory_order_release);
        held_.notify_one();
    }

  private:
    std::atomic_flag held_;
};

}  // namespace tavo
