#pragma once

#include <atomic>
#include <cstdint>

namespace tavo {

// A lock of one byte for state that is rarely contended: a waiting thread sleeps until the
// holder lets go. Every formula of a file holds two (for its step text and its compiled form),
// where a std::mutex would take 40 bytes each and cost more to take and let go.
class ByteLock {
  public:
    void lock() {
        uint8_t expected = kFree;
        if (state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) {
            return;
        }
        // Marked as waited for before sleeping, so that the holder wakes a sleeper as it lets go.
        while (state_.exchange(kWaitedFor, std::memory_order_acquire) != kFree) {
            state_.wait(kWaitedFor, std::memory_order_relaxed);
        }
    }
    void unlock() {
        // Only a lock that a thread waits for wakes one: letting go of the others is one step.
        if (state_.exchange(kFree, std::memory_order_release) == kWaitedFor) {
            state_.notify_one();
        }
    }

  private:
    static constexpr uint8_t kFree = 0;
    static constexpr uint8_t kHeld = 1;
    static constexpr uint8_t kWaitedFor = 2;  // held, and another thread may be asleep on it
    std::atomic<uint8_t> state_ = kFree;
};

}  // namespace tavo
