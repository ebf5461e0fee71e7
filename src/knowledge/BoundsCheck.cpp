/*
 * Tests values against a rule set that is flattened once into two arrays: the keys of the left
 * sides in one, and for each rule a slice of them with its bounds in the other. The queries walk
 * the rules, add up the values of a rule's keys and compare the sum with each of its bounds. They
 * differ in which rules they may skip and in whether the number comes from the value map or from
 * the caller.
 */
#include "knowledge/BoundsCheck.hpp"

#include <algorithm>

namespace tavo {

BoundsCheck::BoundsCheck(const RuleSet& rules) {
    rules_.reserve(rules.size());
    // Most left sides are a single key.
    parts_.reserve(rules.size());
    // Bound by reference because the rules keep the addresses of the left side and its bounds. The
    // slice is kept as an index, since `parts_` may reallocate while it grows.
    for (const auto& [leftSide, bounds] : rules) {
        const std::size_t first = parts_.size();
        eachLeftSideKey(leftSide, [this](std::string_view part) {
            parts_.push_back(part);
            return true;
        });
        rules_.push_back({&leftSide, first, parts_.size() - first, &bounds});
    }
}

bool BoundsCheck::names(const Rule& rule, std::string_view key) const {
    const auto begin = parts_.begin() + static_cast<std::ptrdiff_t>(rule.firstPart);
    return std::find(begin, begin + static_cast<std::ptrdiff_t>(rule.partCount), key) !=
           begin + static_cast<std::ptrdiff_t>(rule.partCount);
}

bool BoundsCheck::keepsBounds(const Rule& rule, double value) const {
    // A rule without bounds passes.
    return std::all_of(rule.bounds->begin(), rule.bounds->end(), [value](const auto& bound) {
        return passes(bound.first, value, bound.second);
    });
}

// A left side with a part that has no value is not tested.
bool BoundsCheck::keepsBounds(const Rule& rule, const FormulaValues& values) const {
    // The whole left side serves as the look-up key, so no string has to be built from a view.
    if (rule.partCount == 1) {
        const auto found = values.find(*rule.leftSide);
        return found == values.end() || keepsBounds(rule, found->second);
    }
    double sum = 0;
    for (std::size_t index = 0; index < rule.partCount; ++index) {
        const auto found = values.find(std::string(parts_[rule.firstPart + index]));
        // One missing part settles it: the sum of the others is not tested, even if it already
        // breaks a bound.
        if (found == values.end()) {
            return true;
        }
        sum += found->second;
    }
    return keepsBounds(rule, sum);
}

bool BoundsCheck::holds(const FormulaValues& values) const {
    return std::all_of(rules_.begin(), rules_.end(),
                       [&](const Rule& rule) { return keepsBounds(rule, values); });
}

// Relies on the values having held before the change: a broken rule that does not name `key` goes
// unnoticed.
bool BoundsCheck::holdsAfterChange(const FormulaValues& values, std::string_view key) const {
    return std::all_of(rules_.begin(), rules_.end(), [&](const Rule& rule) {
        return !names(rule, key) || keepsBounds(rule, values);
    });
}

bool BoundsCheck::keeps(std::string_view key, double value) const {
    return std::all_of(rules_.begin(), rules_.end(), [&](const Rule& rule) {
        const auto begin = parts_.begin() + static_cast<std::ptrdiff_t>(rule.firstPart);
        const auto end = begin + static_cast<std::ptrdiff_t>(rule.partCount);
        // A left side that names another key has a part without a value here, so it counts as
        // kept.
        if (std::any_of(begin, end, [key](std::string_view part) { return part != key; })) {
            return true;
        }
        // The same sum, part by part, as of values that hold `key` alone.
        double sum = 0;
        // Repeated addition can round differently from a product: eight times 0.1 adds up to
        // 0.7999999999999999, while 8 * 0.1 gives 0.8. A bound at 0.8 would then get another
        // verdict than in holds.
        for (std::size_t index = 0; index < rule.partCount; ++index) {
            sum += value;
        }
        return keepsBounds(rule, sum);
    });
}

BoundsCheck::Change BoundsCheck::afterChange(const FormulaValues& values, std::string_view key,
                                             double value) const {
    Change change;
    // The walk goes on after a failure, because the two answers can fail at different rules.
    for (const Rule& rule : rules_) {
        if (!names(rule, key)) {
            continue;
        }
        if (rule.partCount == 1) {
            const bool kept = keepsBounds(rule, value);
            change.keeps = change.keeps && kept;
            change.holds = change.holds && kept;
            continue;
        }
        const auto begin = parts_.begin() + static_cast<std::ptrdiff_t>(rule.firstPart);
        // Only a left side made of `key` alone, repeated, can affect `keeps`; with another key
        // among the parts it would be untested there.
        if (std::all_of(begin, begin + static_cast<std::ptrdiff_t>(rule.partCount),
                        [key](std::string_view part) { return part == key; })) {
            double sum = 0;
            for (std::size_t index = 0; index < rule.partCount; ++index) {
                sum += value;
            }
            change.keeps = change.keeps && keepsBounds(rule, sum);
        }
        change.holds = change.holds && keepsBounds(rule, values);
    }
    return change;
}

}  // namespace tavo
