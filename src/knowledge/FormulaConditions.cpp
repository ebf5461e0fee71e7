#include "knowledge/FormulaConditions.hpp"

#include <algorithm>
#include <utility>

namespace tavo {

FormulaConditions::FormulaConditions(std::vector<std::string> texts) : texts_(std::move(texts)) {
    for (const std::string& text : texts_) {
        std::optional<Condition> condition = parseCondition(text);
        if (!condition) {
            malformed_.push_back(text);
            continue;
        }
        const auto sameLeftSide =
            std::find_if(parsed_.begin(), parsed_.end(), [&condition](const Condition& earlier) {
                return earlier.leftSide == condition->leftSide;
            });
        if (sameLeftSide != parsed_.end()) {
            *sameLeftSide = std::move(*condition);
        } else {
            parsed_.push_back(std::move(*condition));
        }
    }
}

FormulaConditions::FormulaConditions(std::vector<std::string> texts,
                                     std::vector<std::string> malformed,
                                     std::vector<Condition> parsed)
    : texts_(std::move(texts)), malformed_(std::move(malformed)), parsed_(std::move(parsed)) {}

}  // namespace tavo
