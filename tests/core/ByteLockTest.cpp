#include "core/ByteLock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tavo {
namespace {

// Threads that take the lock in turn many times: never two inside at once, and no increment of
// the plain counter it guards is lost.
TEST(ByteLock, KeepsOneHolderAtATime) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    ByteLock lock;
    long counter = 0;
    std::atomic<int> inside = 0;
    std::atomic<int> mostInside = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const std::lock_guard hold(lock);
                const int now = inside.fetch_add(1) + 1;
                int most = mostInside.load();
                while (now > most && !mostInside.compare_exchange_weak(most, now)) {
                }
                ++counter;
                inside.fetch_sub(1);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, long{kThreads} * kRounds);
    EXPECT_EQ(mostInside.load(), 1);
}

}  // namespace
}  // namespace tavo
