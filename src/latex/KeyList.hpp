#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The keys a formula is given, as the evaluator reads them: a view of a list of strings or of
// a list of views (constant data built into the program), which must outlive it.
class KeyList {
  public:
    KeyList() = default;
    // Not explicit: a formula's keys are passed as they are kept.
    KeyList(const std::vector<std::string>& keys)
        : data_(keys.data()), size_(static_cast<uint32_t>(keys.size())), strings_(true) {}
    KeyList(std::span<const std::string_view> keys)
        : data_(keys.data()), size_(static_cast<uint32_t>(keys.size())) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view operator[](std::size_t index) const {
        return strings_ ? std::string_view(static_cast<const std::string*>(data_)[index])
                        : static_cast<const std::string_view*>(data_)[index];
    }
    std::string_view front() const { return (*this)[0]; }
    // Whether both view the very same keys, not keys that only read the same.
    bool sameAs(const KeyList& other) const {
        return data_ == other.data_ && size_ == other.size_ && strings_ == other.strings_;
    }

  private:
    // Kept to two words, so that the list is passed in registers.
    const void* data_ = nullptr;
    uint32_t size_ = 0;
    bool strings_ = false;  // std::strings, else views
};

}  // namespace tavo
