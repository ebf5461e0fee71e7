#pragma once

#include "latex/KeyList.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

// A formula's given keys: views of constant data built into the program (a formula file's
// snapshot), which outlives every formula, or a list of their own where the keys were decoded
// at run time. A start from a snapshot allocates nothing for them.
class FormulaKeys {
  public:
    using value_type = std::string_view;
    using const_iterator = std::span<const std::string_view>::iterator;
    using iterator = const_iterator;

    FormulaKeys();
    // Not explicit: decoded keys are set as they come.
    FormulaKeys(std::vector<std::string> keys);
    FormulaKeys(std::initializer_list<std::string> keys)
        : FormulaKeys(std::vector<std::string>(keys)) {}
    // Views of `keys`, which must stay as long as the program runs; also when the program is
    // built, for formulas made then.
    struct ConstantTag {};
    constexpr FormulaKeys(ConstantTag, std::span<const std::string_view> keys) : keys_(keys) {}
    static FormulaKeys constant(std::span<const std::string_view> keys) {
        return FormulaKeys(ConstantTag{}, keys);
    }
    FormulaKeys(const FormulaKeys& other);
    FormulaKeys(FormulaKeys&& other) noexcept;
    FormulaKeys& operator=(FormulaKeys other) noexcept;
    ~FormulaKeys();

    const_iterator begin() const { return keys_.begin(); }
    const_iterator end() const { return keys_.end(); }
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    std::string_view operator[](std::size_t index) const { return keys_[index]; }
    std::string_view front() const { return keys_.front(); }
    // As the evaluator reads them; the view holds while these keys are not changed.
    operator KeyList() const { return KeyList(keys_); }

    friend bool operator==(const FormulaKeys& one, const FormulaKeys& other) {
        return std::ranges::equal(one.keys_, other.keys_);
    }

  private:
    // What keys decoded at run time own; the views point into it, and stay in place when the
    // keys are moved.
    // Complete here: a constructor made when the program is built can destroy what it holds.
    struct Owned {
        explicit Owned(std::vector<std::string> keys);
        std::vector<std::string> strings;
        std::vector<std::string_view> views;
    };
    std::unique_ptr<const Owned> owned_;
    std::span<const std::string_view> keys_;
};

}  // namespace tavo
