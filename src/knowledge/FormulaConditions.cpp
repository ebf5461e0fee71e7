/*
 * Turns condition texts into parsed conditions, a list of malformed ones and views of the texts,
 * all reached through one pointer to the finished lists. That pointer leads either into a heap
 * block the object owns or to constant data elsewhere. Moving keeps the heap block in place, so
 * the views stay valid, while a copy of an owning object parses its texts anew.
 */
#include "knowledge/FormulaConditions.hpp"

#include <algorithm>
#include <utility>

namespace tavo {

const FormulaConditions::Parts FormulaConditions::kNoParts{};

FormulaConditions::FormulaConditions(std::vector<std::string> texts)
    : owned_(std::make_unique<Owned>()) {
    Owned& owned = *owned_;
    owned.texts = std::move(texts);
    // The views are taken once the texts no longer move.
    owned.textViews.assign(owned.texts.begin(), owned.texts.end());
    for (const std::string_view text : owned.textViews) {
        std::optional<Condition> condition = parseCondition(text);
        if (!condition) {
            owned.malformed.push_back(text);
            continue;
        }
        const auto sameLeftSide = std::find_if(owned.parsed.begin(), owned.parsed.end(),
                                               [&condition](const Condition& earlier) {
                                                   return earlier.leftSide == condition->leftSide;
                                               });
        // A later condition on the same left side replaces the earlier one in its place, while
        // both texts stay in `textViews`.
        if (sameLeftSide != owned.parsed.end()) {
            *sameLeftSide = *condition;
        } else {
            owned.parsed.push_back(*condition);
        }
    }
    owned.parts = {owned.textViews, owned.malformed, owned.parsed};
    parts_ = &owned.parts;
}

// A copy of decoded conditions parses its own texts, so that its views point into them.
FormulaConditions::FormulaConditions(const FormulaConditions& other)
    : FormulaConditions(other.owned_ ? FormulaConditions(other.owned_->texts)
                                     : constant(*other.parts_)) {}

FormulaConditions::FormulaConditions() = default;

// The source is left pointing at the empty parts, so it can still be read or copied.
FormulaConditions::FormulaConditions(FormulaConditions&& other) noexcept
    : owned_(std::move(other.owned_)), parts_(std::exchange(other.parts_, &kNoParts)) {}

// Taking the argument by value finishes any copying before this object changes, which also makes
// self-assignment harmless.
FormulaConditions& FormulaConditions::operator=(FormulaConditions other) noexcept {
    owned_ = std::move(other.owned_);
    parts_ = std::exchange(other.parts_, &kNoParts);
    return *this;
}

FormulaConditions::~FormulaConditions() = default;

}  // namespace tavo
