/*
 * Keeps posted tasks in a locked queue that either a caller drains or a worker thread runs until
 * stopped.
 */
#include "platform/MainQueue.hpp"

namespace tavo {

void TaskQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Notified after unlocking, so the woken thread does not meet a held mutex.
    ready_.notify_one();
}

std::size_t TaskQueue::drain() {
    std::size_t ran = 0;
    while (true) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) {
                return ran;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock; a task that posts another would otherwise deadlock.
        task();
        ++ran;
    }
}

void TaskQueue::run(std::stop_token stop) {
    while (true) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            // With tasks pending the wait returns true even after a stop, hence the second check.
            if (!ready_.wait(lock, stop, [this] { return !tasks_.empty(); }) ||
                stop.stop_requested()) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

TaskQueue& MainQueue::shared() {
    static TaskQueue queue;
    return queue;
}

SerialWorker::SerialWorker() : thread_([this](std::stop_token stop) { queue_.run(stop); }) {}

SerialWorker::~SerialWorker() {
    thread_.request_stop();
    thread_.join();
}

}  // namespace tavo
