#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The four comparisons of bounds and formula conditions; the raw value is the case name.
enum class RuleKey { greaterThanOrEqual, greaterThan, lessThanOrEqual, lessThan };

std::string_view rawValue(RuleKey key);
std::optional<RuleKey> ruleKeyFromRawValue(std::string_view raw);

// Whether `value` passes `bound` under the comparison; NaN passes nothing.
bool passes(RuleKey key, double value, double bound);

// "less than" for the lower bounds, "greater than" for the upper ones.
std::string_view violationWords(RuleKey key);

// Left side -> comparison -> bound. A left side is one symbol key or keys joined by "+", which
// stands for the sum of their values.
using RuleSet = std::map<std::string, std::map<RuleKey, double>>;

// Calls `visit` with each key of a left side, in the order of the text, while it returns true;
// whether it went through every key.
template <typename Visit>
bool eachLeftSideKey(std::string_view leftSide, Visit visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = leftSide.find('+', start);
        if (!visit(leftSide.substr(
                start, plus == std::string_view::npos ? std::string_view::npos : plus - start))) {
            return false;
        }
        if (plus == std::string_view::npos) {
            return true;
        }
        start = plus + 1;
    }
}

// Left side -> message ("alpha greater than 180.0"), one per violated left side.
using Violations = std::map<std::string, std::string>;

// One formula condition: "left comparison bound", single spaces, parts after the third ignored.
// The left side views the condition's text (or a formula file's snapshot), which must stay.
struct Condition {
    std::string_view leftSide;
    RuleKey comparison = RuleKey::greaterThan;
    double bound = 0;
};

// Absent when the text is not three well-formed parts: an empty part (two spaces in a row), an
// unknown comparison or a bound that is not wholly a number. The left side views `text`.
std::optional<Condition> parseCondition(std::string_view text);

}  // namespace tavo
