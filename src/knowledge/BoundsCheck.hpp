#pragma once

#include "knowledge/RuleKey.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The bounds of a rule set for a caller that tests them again and again (once per derived
// value): the left sides are split into their keys once, and no message is written. It views
// the rule set, which must outlive it.
class BoundsCheck {
  public:
    explicit BoundsCheck(const RuleSet& rules);

    // Whether TavoFormulaCheck::checkRules(values, rules) finds nothing.
    bool holds(const FormulaValues& values) const;
    // The same for values that held before `key` alone changed: only the left sides that name
    // it can have changed their verdict.
    bool holdsAfterChange(const FormulaValues& values, std::string_view key) const;
    // Whether checkRules finds nothing in values that hold `value` as `key` alone.
    bool keeps(std::string_view key, double value) const;

    // keeps(key, value) and holdsAfterChange(values, key) from one walk of the rules, for values
    // that hold `value` as `key`: a single key's bound reads the value without a look-up.
    struct Change {
        bool keeps = true;
        bool holds = true;
    };
    Change afterChange(const FormulaValues& values, std::string_view key, double value) const;

  private:
    struct Rule {
        const std::string* leftSide;
        std::size_t firstPart;
        std::size_t partCount;
        const std::map<RuleKey, double>* bounds;
    };

    bool names(const Rule& rule, std::string_view key) const;
    bool keepsBounds(const Rule& rule, double value) const;
    bool keepsBounds(const Rule& rule, const FormulaValues& values) const;

    std::vector<Rule> rules_;
    // The keys of every left side, one after the other.
    std::vector<std::string_view> parts_;
};

}  // namespace tavo
