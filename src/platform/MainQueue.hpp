#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tavo {

// Tasks run one after the other, in the order they were posted. The server's UI thread runs
// the main queue; tests drain it on their own thread.
class TaskQueue {
  public:
    using Task = std::function<void()>;

    // Safe from any thread.
    void async(Task task);

    // Runs tasks until the queue is empty, including tasks posted while draining; returns how
    // many ran. Call it only from the thread that owns the queue.
    std::size_t drain();

    // Runs tasks as they arrive until stop is requested; pending tasks are left in the queue.
    void run(std::stop_token stop);

  private:
    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<Task> tasks_;
};

// The queue of the UI thread: every screen action and every hop "to the main queue".
class MainQueue {
  public:
    static TaskQueue& shared();
};

// A background thread of its own that runs posted tasks in order; used by services whose
// completions arrive "on the service's thread". Pending tasks are dropped on destruction,
// after the running one has finished.
class SerialWorker {
  public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void async(TaskQueue::Task task) { queue_.async(std::move(task)); }

    // True on the worker's own thread.
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    TaskQueue queue_;
    std::jthread thread_;
};

}  // namespace tavo
