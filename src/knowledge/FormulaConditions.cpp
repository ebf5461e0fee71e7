#include "knowledge/FormulaConditions.hpp"

#include <algorithm>
#include <utility>

namespace tavo {

struct FormulaConditions::Owned {
    std::vector<std::string> texts;
    std::vector<std::string_view> textViews;
    std::vector<std::string_view> malformed;
    std::vector<Condition> parsed;
};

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
        const auto sameLeftSide = std::find_if(
            owned.parsed.begin(), owned.parsed.end(),
            [&condition](const Condition& earlier) { return earlier.leftSide == condition->leftSide; });
        if (sameLeftSide != owned.parsed.end()) {
            *sameLeftSide = *condition;
        } else {
            owned.parsed.push_back(*condition);
        }
    }
    texts_ = owned.textViews;
    malformed_ = owned.malformed;
    parsed_ = owned.parsed;
}

FormulaConditions FormulaConditions::constant(std::span<const std::string_view> texts,
                                              std::span<const std::string_view> malformed,
                                              std::span<const Condition> parsed) {
    FormulaConditions conditions;
    conditions.texts_ = texts;
    conditions.malformed_ = malformed;
    conditions.parsed_ = parsed;
    return conditions;
}

// A copy of decoded conditions parses its own texts, so that its views point into them.
FormulaConditions::FormulaConditions(const FormulaConditions& other)
    : FormulaConditions(other.owned_ ? FormulaConditions(other.owned_->texts)
                                     : constant(other.texts_, other.malformed_, other.parsed_)) {}

FormulaConditions::FormulaConditions() = default;

FormulaConditions::FormulaConditions(FormulaConditions&& other) noexcept = default;

FormulaConditions& FormulaConditions::operator=(FormulaConditions other) noexcept {
    owned_ = std::move(other.owned_);
    texts_ = other.texts_;
    malformed_ = other.malformed_;
    parsed_ = other.parsed_;
    return *this;
}

FormulaConditions::~FormulaConditions() = default;

}  // namespace tavo
