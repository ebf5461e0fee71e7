#include "platform/HeapPrefault.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tavo {
namespace {

// The sanitizer's allocator keeps freed blocks aside instead of handing them out again.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedBlocksComeBack = false;
#else
constexpr bool kFreedBlocksComeBack = true;
#endif

struct PageCount {
    size_t resident = 0;
    size_t all = 0;
};

// The pages that hold `size` bytes from `data`, and how many of them are in memory.
PageCount pagesOf(void* data, size_t size) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + size + page - 1) & ~(page - 1);
    std::vector<unsigned char> states((end - start) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, states.data()) != 0) {
        return {0, states.size()};
    }
    return {static_cast<size_t>(std::count_if(states.begin(), states.end(),
                                              [](unsigned char state) { return state & 1; })),
            states.size()};
}

TEST(HeapPrefault, TheNextAllocationsFindTheirPagesInMemory) {
    if (!kFreedBlocksComeBack) {
        GTEST_SKIP() << "the allocator keeps freed blocks aside instead of reusing them";
    }
    constexpr size_t kBlock = 48 * 1024;
    // A block from the heap's top has pages that nothing has written yet.
    void* fresh = std::malloc(kBlock);
    const PageCount before = pagesOf(fresh, kBlock);
    EXPECT_LT(before.resident, before.all);

    prefaultHeap(2 * kBlock);
    void* next = std::malloc(kBlock);
    void* after = std::malloc(kBlock);
    const PageCount nextPages = pagesOf(next, kBlock);
    const PageCount afterPages = pagesOf(after, kBlock);
    EXPECT_EQ(nextPages.resident, nextPages.all);
    EXPECT_EQ(afterPages.resident, afterPages.all);

    std::free(after);
    std::free(next);
    std::free(fresh);
}

// Writable data of the program that nothing has touched yet: its pages come on first use.
alignas(4096) unsigned char untouched[16 * 4096];

TEST(HeapPrefault, WritableDataIsInMemoryOnceMapped) {
    const PageCount before = pagesOf(untouched, sizeof untouched);
    EXPECT_LT(before.resident, before.all);
    prefaultWritable(untouched + 100, sizeof untouched - 200);
    const PageCount after = pagesOf(untouched, sizeof untouched);
    EXPECT_EQ(after.resident, after.all);
}

}  // namespace
}  // namespace tavo
