#include "knowledge/TavoFormulaCheck.hpp"

#include "knowledge/TavoFormula.hpp"
#include "latex/CompiledFormula.hpp"
#include "latex/ExpressionScan.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "numbers/DecimalFormat.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {
namespace {

// A known value by key: from the values themselves, or from their plain numbers, which the
// check builds once for all its formulas and which need no digit to be read.
std::optional<double> knownValue(const ValuesMap& values, std::string_view key) {
    return valueOf(values, key);
}

std::optional<double> knownValue(const FormulaValues& values, std::string_view key) {
    const auto found = values.find(std::string(key));
    return found == values.end() ? std::nullopt : std::optional<double>(found->second);
}

// Plain numbers by key in one sorted array, for the many look-ups of one check: a search of it
// compares the characters in place, where a search of the map compares strings.
class SortedNumbers {
  public:
    explicit SortedNumbers(const FormulaValues& values)
        : entries_(values.begin(), values.end()) {}

    std::optional<double> find(std::string_view key) const {
        const auto found =
            std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& entry, std::string_view searched) {
                                 return detail::compareKeys(entry.first, searched) < 0;
                             });
        return found != entries_.end() && detail::compareKeys(found->first, key) == 0
                   ? std::optional<double>(found->second)
                   : std::nullopt;
    }

  private:
    using Entry = std::pair<std::string_view, double>;
    std::vector<Entry> entries_;
};

std::optional<double> knownValue(const SortedNumbers& values, std::string_view key) {
    return values.find(key);
}

// The value of a left side: one key, or the sum of keys joined by "+"; absent when any part
// has no value.
template <typename Values>
std::optional<double> leftValue(const Values& values, std::string_view leftSide) {
    double sum = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = leftSide.find('+', start);
        const std::string_view part = leftSide.substr(
            start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        const std::optional<double> number = knownValue(values, part);
        if (!number) {
            return std::nullopt;
        }
        sum += *number;
        if (plus == std::string_view::npos) {
            return sum;
        }
        start = plus + 1;
    }
}

// Relative to the given value; a given 0 is compared with the computed value itself.
double deviationFrom(double given, double computed) {
    return given != 0 ? std::fabs((given - computed) / given) : computed;
}

template <typename Values>
bool conditionsHold(const Formula& formula, const Values& values) {
    if (!formula.conditions) {
        return true;
    }
    if (!formula.conditions->malformed().empty()) {
        return false;
    }
    return std::all_of(formula.conditions->parsed().begin(), formula.conditions->parsed().end(),
                       [&values](const Condition& condition) {
                           const std::optional<double> value =
                               leftValue(values, condition.leftSide);
                           return !value || passes(condition.comparison, *value, condition.bound);
                       });
}

std::vector<std::string> keysOf(const ValuesMap& values) {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& [key, digit] : values) {
        keys.push_back(key);
    }
    return keys;
}

// One look for contradictions among `values`: what the test of each key shares, built once.
struct CheckPass {
    const ValuesMap& values;
    std::optional<int> decimalPlaces;
    std::string_view subcategory;
    std::string_view topic;
    double tolerance;
    TavoFormula& catalogue;
    std::vector<std::string> available = keysOf(values);
    FormulaValues numbers = plainValues(values);
    // Every formula of the pass is evaluated with the same numbers: whether their keys are
    // plain words is told once.
    std::optional<PlainKeyValues> plainNumbers = PlainKeyValues::of(numbers);
    SortedNumbers sortedNumbers{numbers};

    // The first applicable formula computing `key` that deviates from `given` beyond the
    // tolerance; valid until the catalogue loads another topic.
    const Formula* contradicting(std::string_view key, double given) const {
        for (const Formula* candidate :
             catalogue.candidateFormulaRefs(subcategory, topic, key, available)) {
            if (!conditionsHold(*candidate, sortedNumbers)) {
                continue;
            }
            const std::optional<double> evaluated =
                plainNumbers ? candidate->evaluate(*plainNumbers) : candidate->evaluate(numbers);
            if (!evaluated) {
                continue;
            }
            // Rounding to the places shown forgives a given value typed with those places; it
            // must not make an exact match count as a contradiction (0.06 against 0.06 rounded
            // to 0), so the smaller of the two deviations counts.
            double deviation = deviationFrom(given, *evaluated);
            if (decimalPlaces) {
                deviation = std::min(
                    deviation,
                    deviationFrom(given, roundHalfAwayFromZero(*evaluated, *decimalPlaces)));
            }
            if (deviation > tolerance) {
                return candidate;
            }
        }
        return nullptr;
    }
};

template <typename Values>
Violations violationsOf(const Values& values, const RuleSet& rules) {
    Violations violations;
    for (const auto& [leftSide, bounds] : rules) {
        const std::optional<double> value = leftValue(values, leftSide);
        if (!value) {
            continue;
        }
        for (const auto& [comparison, bound] : bounds) {
            if (!passes(comparison, *value, bound)) {
                violations[leftSide] = leftSide + " " + std::string(violationWords(comparison)) +
                                       " " + shortestText(bound);
            }
        }
    }
    return violations;
}

}  // namespace

Violations TavoFormulaCheck::checkRules(const ValuesMap& values, const RuleSet& rules) {
    return violationsOf(values, rules);
}

Violations TavoFormulaCheck::checkRules(const FormulaValues& values, const RuleSet& rules) {
    return violationsOf(values, rules);
}

RuleSet TavoFormulaCheck::rulesFromConditions(const std::vector<std::string>& conditions) {
    const FormulaConditions parsed(conditions);
    RuleSet rules;
    for (const Condition& condition : parsed.parsed()) {
        rules[condition.leftSide] = {{condition.comparison, condition.bound}};
    }
    return rules;
}

const Formula* TavoFormulaCheck::firstApplicableFormula(
    const std::vector<const Formula*>& candidates, const ValuesMap& values) {
    for (const Formula* candidate : candidates) {
        if (conditionsHold(*candidate, values)) {
            return candidate;
        }
    }
    return nullptr;
}

std::optional<Formula> TavoFormulaCheck::firstApplicableFormula(
    const std::vector<Formula>& candidates, const ValuesMap& values) {
    for (const Formula& candidate : candidates) {
        if (conditionsHold(candidate, values)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<Formula> TavoFormulaCheck::contradictingFormula(
    std::string_view key, const Digit& value, const ValuesMap& values,
    std::optional<int> decimalPlaces, std::string_view subcategory, std::string_view topic,
    double tolerance) {
    return contradictingFormula(key, value, values, decimalPlaces, subcategory, topic, tolerance,
                                TavoFormula::shared());
}

std::optional<Formula> TavoFormulaCheck::contradictingFormula(
    std::string_view key, const Digit& value, const ValuesMap& values,
    std::optional<int> decimalPlaces, std::string_view subcategory, std::string_view topic,
    double tolerance, TavoFormula& catalogue) {
    const std::optional<double> given = value.value();
    if (!given) {
        return std::nullopt;
    }
    const CheckPass pass{values, decimalPlaces, subcategory, topic, tolerance, catalogue};
    if (const Formula* formula = pass.contradicting(key, *given)) {
        return *formula;
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, Formula>> TavoFormulaCheck::firstContradiction(
    const ValuesMap& values, std::optional<int> decimalPlaces, std::string_view subcategory,
    std::string_view topic, double tolerance) {
    return firstContradiction(values, decimalPlaces, subcategory, topic, tolerance,
                              TavoFormula::shared());
}

std::optional<std::pair<std::string, Formula>> TavoFormulaCheck::firstContradiction(
    const ValuesMap& values, std::optional<int> decimalPlaces, std::string_view subcategory,
    std::string_view topic, double tolerance, TavoFormula& catalogue) {
    const CheckPass pass{values, decimalPlaces, subcategory, topic, tolerance, catalogue};
    for (const auto& [key, digit] : values) {
        if (!digit) {
            continue;
        }
        const std::optional<double> given = digit->value();
        if (!given) {
            continue;
        }
        if (const Formula* formula = pass.contradicting(key, *given)) {
            return std::pair{key, *formula};
        }
    }
    return std::nullopt;
}

}  // namespace tavo
