#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace tavo {

// A text of a formula that is only ever read: a view of constant data built into the program
// (a formula file's snapshot), which outlives every formula, or a copy of its own where the text
// was decoded at run time. A start from a snapshot copies none of these texts, and a formula
// holds several of them, so the type is kept to two words: where the characters are, and how
// many with whether they are its own (its characters stay put when the text is moved).
class FormulaText {
  public:
    FormulaText() = default;
    // Not explicit: a decoded text is set as it comes.
    FormulaText(const std::string& text) { own(text); }
    FormulaText(const char* text) { own(text); }
    FormulaText(const FormulaText& other) {
        if (other.owned()) {
            own(other.view());
        } else {
            data_ = other.data_;
            sizeAndOwned_ = other.sizeAndOwned_;
        }
    }
    FormulaText(FormulaText&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          sizeAndOwned_(std::exchange(other.sizeAndOwned_, 0)) {}
    FormulaText& operator=(FormulaText other) noexcept {
        std::swap(data_, other.data_);
        std::swap(sizeAndOwned_, other.sizeAndOwned_);
        return *this;
    }
    ~FormulaText() {
        if (owned()) {
            std::allocator<char>().deallocate(const_cast<char*>(data_), size());
        }
    }
    // A view of `text`, which must stay as long as the program runs; also when the program is
    // built, for formulas made then.
    struct ConstantTag {};
    constexpr FormulaText(ConstantTag, std::string_view text)
        : data_(text.data()), sizeAndOwned_(text.size()) {}
    static FormulaText constant(std::string_view text) { return FormulaText(ConstantTag{}, text); }
    std::string_view view() const { return {data_, size()}; }
    operator std::string_view() const { return view(); }
    bool empty() const { return size() == 0; }
    friend bool operator==(const FormulaText& text, std::string_view other) {
        return text.view() == other;
    }
    friend std::ostream& operator<<(std::ostream& out, const FormulaText& text) {
        return out << text.view();
    }

  private:
    static constexpr std::size_t kOwnedBit = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

    // A copy of `text` of its own; an empty text needs none.
    void own(std::string_view text) {
        if (text.empty()) {
            return;
        }
        char* copy = std::allocator<char>().allocate(text.size());
        std::copy(text.begin(), text.end(), copy);
        data_ = copy;
        sizeAndOwned_ = text.size() | kOwnedBit;
    }
    bool owned() const { return (sizeAndOwned_ & kOwnedBit) != 0; }
    std::size_t size() const { return sizeAndOwned_ & ~kOwnedBit; }

    const char* data_ = nullptr;
    std::size_t sizeAndOwned_ = 0;
};

}  // namespace tavo
