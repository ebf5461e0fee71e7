#include "platform/HeapPrefault.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tavo {

void prefaultHeap(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Nothing to map leaves the allocator's padding as it is.
    if (bytes == 0) {
        return;
    }
    // Blocks below the size that the allocator serves from a mapping of its own come from the
    // heap's top, one after the other; freed, they go back to the top, and the allocations that
    // follow take their pages. The allocator gives back to the system what the top holds beyond
    // its padding, which is therefore made as large.
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(bytes, INT32_MAX)));
#endif
    // As few blocks as stay below the allocator's default threshold for a mapping of their own
    // (128 KB): the allocator marks each block's end before its pages are mapped, at a fault.
    constexpr std::size_t kBlock = 120 * 1024;
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock + 1);
    for (std::size_t taken = 0; taken < bytes; taken += kBlock) {
        const std::size_t size = std::min(kBlock, bytes - taken);
        void* block = std::malloc(size);
        if (block == nullptr) {
            break;
        }
        blocks.push_back(block);
        prefaultWritable(block, size);
    }
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        std::free(*block);
    }
#else
    (void)bytes;
#endif
}

void prefaultWritable(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (data == nullptr || bytes == 0) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + page - 1) & ~(page - 1);
    // An old system does not know the advice and refuses it; the pages then come one by one.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace tavo
