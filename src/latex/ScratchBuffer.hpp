#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>

namespace tavo {

// Room for a number of values of T that one computation works in: inside the object for up to
// N of them, on the heap beyond. Kept on the stack of an evaluation, it takes no heap at all for
// a text of the usual size, where scratch kept with each formula would take heap pages on every
// formula's first evaluation.
template <typename T, size_t N>
class ScratchBuffer {
  public:
    ScratchBuffer() = default;
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    // Room for `size` values, none of them set.
    void resize(size_t size) {
        if (size > N && size > heapSize_) {
            heap_ = std::make_unique_for_overwrite<T[]>(size);
            heapSize_ = size;
        }
        size_ = size;
    }
    // `size` values, each `value`.
    void assign(size_t size, const T& value) {
        resize(size);
        std::fill_n(data(), size, value);
    }

    T* data() { return size_ <= N ? inline_.data() : heap_.get(); }
    const T* data() const { return size_ <= N ? inline_.data() : heap_.get(); }
    size_t size() const { return size_; }
    T& operator[](size_t index) { return data()[index]; }
    const T& operator[](size_t index) const { return data()[index]; }
    std::span<const T> values() const { return {data(), size_}; }

  private:
    std::array<T, N> inline_;  // left unset: every use sets what it reads
    std::unique_ptr<T[]> heap_;
    size_t heapSize_ = 0;
    size_t size_ = 0;
};

}  // namespace tavo
