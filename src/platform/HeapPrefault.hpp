#pragma once

#include <cstddef>

namespace tavo {

// Maps the pages that the next `bytes` of allocations from the heap's top will take, in one call
// to the system, instead of one page fault for each page on its first write. A short process
// whose heap grows by a known amount gains most, above all in a virtual machine, where a fault
// costs several microseconds. Pages mapped but never used cost their share of the call; where
// the system cannot map ahead (before Linux 5.14, or elsewhere), nothing happens.
void prefaultHeap(std::size_t bytes);

// Maps the pages of `bytes` bytes from `data`, writable data of the program that it is about to
// write, in one call instead of one fault per page; nothing happens where the system cannot.
void prefaultWritable(const void* data, std::size_t bytes);

}  // namespace tavo
