/*
 * Holds keys either as strings of its own with views of them, or as views of constant data;
 * readers use `keys_` in both cases.
 */
#include "knowledge/FormulaKeys.hpp"

#include <utility>

namespace tavo {

FormulaKeys::Owned::Owned(std::vector<std::string> keys) : strings(std::move(keys)) {
    views.assign(strings.begin(), strings.end());
}

FormulaKeys::FormulaKeys() = default;

FormulaKeys::FormulaKeys(std::vector<std::string> keys)
    : owned_(std::make_unique<const Owned>(std::move(keys))), keys_(owned_->views) {}

// Own strings are copied and viewed afresh, since the other's views would dangle once it is
// destroyed.
FormulaKeys::FormulaKeys(const FormulaKeys& other)
    : owned_(other.owned_ ? std::make_unique<const Owned>(other.owned_->strings) : nullptr),
      keys_(owned_ ? std::span<const std::string_view>(owned_->views) : other.keys_) {}

// Emptying `keys_` keeps the source from viewing strings it no longer owns.
FormulaKeys::FormulaKeys(FormulaKeys&& other) noexcept
    : owned_(std::move(other.owned_)), keys_(std::exchange(other.keys_, {})) {}

FormulaKeys& FormulaKeys::operator=(FormulaKeys other) noexcept {
    owned_ = std::move(other.owned_);
    keys_ = std::exchange(other.keys_, {});
    return *this;
}

FormulaKeys::~FormulaKeys() = default;

}  // namespace tavo
