#pragma once

#include <cstddef>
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
    KeyList(const std::vector<std::string>& keys) : strings_(keys.data()), size_(keys.size()) {}
    KeyList(std::span<const std::string_view> keys) : views_(keys.data()), size_(keys.size()) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view operator[](std::size_t index) const {
        return strings_ != nullptr ? std::string_view(strings_[index]) : views_[index];
    }
    std::string_view front() const { return (*this)[0]; }
    // Whether both view the very same keys, not keys that only read the same.
    bool sameAs(const KeyList& other) const {
        return strings_ == other.strings_ && views_ == other.views_ && size_ == other.size_;
    }

  private:
    const std::string* strings_ = nullptr;
    const std::string_view* views_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace tavo
