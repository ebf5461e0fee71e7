#include "knowledge/TavoFormulaCheck.hpp"

#include "knowledge/TavoFormula.hpp"
#include "latex/CompiledFormula.hpp"
#include "latex/ExpressionScan.hpp"
#include "latex/SlotValues.hpp"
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
    // A few values in key order: walked in place, where a look-up in the map would first copy
    // the key into a string.
    for (const auto& [name, number] : values) {
        const int order = detail::compareKeys(name, key);
        if (order >= 0) {
            return order == 0 ? std::optional<double>(number) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Plain numbers by key in one sorted array, for the many look-ups of one check: a search of it
// compares the characters in place, where a search of the map compares strings.
class SortedNumbers {
  public:
    explicit SortedNumbers(const FormulaValues& values) : entries_(values.begin(), values.end()) {}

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
    const bool known = eachLeftSideKey(leftSide, [&](std::string_view part) {
        const std::optional<double> number = knownValue(values, part);
        if (number) {
            sum += *number;
        }
        return number.has_value();
    });
    return known ? std::optional<double>(sum) : std::nullopt;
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

// What a check by key shares among the keys of one pass: the values' keys, and their numbers
// told once to be plain words or else sorted for the conditions' look-ups.
struct ByKey {
    explicit ByKey(const ValuesMap& values, const FormulaValues& numbers)
        : available(keysOf(values)),
          plainNumbers(PlainKeyValues::of(numbers)),
          sortedNumbers(numbers) {}

    std::vector<std::string> available;
    std::optional<PlainKeyValues> plainNumbers;
    SortedNumbers sortedNumbers;
};

// One look for contradictions among `values`: what the test of each key shares, built on the
// first test. The values are read by slot of the catalogue's key table where they all have one;
// other values are read by key, with the same candidates in the same order.
class CheckPass {
  public:
    CheckPass(const ValuesMap& values, std::optional<int> decimalPlaces,
              std::string_view subcategory, std::string_view topic, double tolerance,
              TavoFormula& catalogue)
        : CheckPass(values, nullptr, decimalPlaces, subcategory, topic, tolerance, catalogue) {}
    // With the plain numbers of the values, plainValues(values), where the caller holds them.
    CheckPass(const ValuesMap& values, const FormulaValues* numbers,
              std::optional<int> decimalPlaces, std::string_view subcategory,
              std::string_view topic, double tolerance, TavoFormula& catalogue)
        : values_(values),
          decimalPlaces_(decimalPlaces),
          subcategory_(subcategory),
          topic_(topic),
          tolerance_(tolerance),
          catalogue_(catalogue),
          ownNumbers_(numbers ? FormulaValues() : plainValues(values)),
          numbers_(numbers ? *numbers : ownNumbers_) {}

    // The first applicable formula computing `key` that deviates from `given` beyond the
    // tolerance; valid until the catalogue loads another topic.
    const Formula* contradicting(std::string_view key, double given) {
        if (!prepared_) {
            prepare();
        }
        return slots_ ? contradictingBySlot(key, given) : contradictingByKey(key, given);
    }

  private:
    void prepare() {
        prepared_ = true;
        const FormulaIndex& index = catalogue_.indexOf(topic_);
        slots_ = SlotValues::of(index.keys(), numbers_);
        if (slots_) {
            index_ = &index;
            place_ = catalogue_.placeOf(subcategory_, topic_);
            present_ = slots_->known();
            // Keys without a number count as available, as they do by key; most values have one.
            if (numbers_.size() != values_.size()) {
                for (const auto& [key, digit] : values_) {
                    if (const uint32_t slot = index.slotOf(key); slot != KeySlots::kNoSlot) {
                        present_ |= uint64_t{1} << slot;
                    }
                }
            }
        } else {
            byKey_.emplace(values_, numbers_);
        }
    }

    const Formula* contradictingBySlot(std::string_view key, double given) const {
        for (const uint32_t position : index_->computing(key)) {
            const Formula& candidate = catalogue_.formulas[position];
            if ((index_->givenMask(position) & ~present_) == 0 && place_.holds(candidate) &&
                index_->conditionsHold(position, *slots_) &&
                deviates(given, candidate.evaluate(*slots_))) {
                return &candidate;
            }
        }
        return nullptr;
    }

    const Formula* contradictingByKey(std::string_view key, double given) const {
        for (const Formula* candidate :
             catalogue_.candidateFormulaRefs(subcategory_, topic_, key, byKey_->available)) {
            if (conditionsHold(*candidate, byKey_->sortedNumbers) &&
                deviates(given, byKey_->plainNumbers ? candidate->evaluate(*byKey_->plainNumbers)
                                                     : candidate->evaluate(numbers_))) {
                return candidate;
            }
        }
        return nullptr;
    }

    bool deviates(double given, const std::optional<double>& evaluated) const {
        if (!evaluated) {
            return false;
        }
        // Rounding to the places shown forgives a given value typed with those places; it must
        // not make an exact match count as a contradiction (0.06 against 0.06 rounded to 0), so
        // the smaller of the two deviations counts.
        double deviation = deviationFrom(given, *evaluated);
        // Within the tolerance unrounded, the smaller of the two is as well.
        if (deviation <= tolerance_) {
            return false;
        }
        if (decimalPlaces_) {
            deviation =
                std::min(deviation,
                         deviationFrom(given, roundHalfAwayFromZero(*evaluated, *decimalPlaces_)));
        }
        return deviation > tolerance_;
    }

    const ValuesMap& values_;
    std::optional<int> decimalPlaces_;
    std::string_view subcategory_;
    std::string_view topic_;
    double tolerance_;
    TavoFormula& catalogue_;
    FormulaValues ownNumbers_;
    const FormulaValues& numbers_;
    bool prepared_ = false;
    const FormulaIndex* index_ = nullptr;
    FormulaPlace place_;
    std::optional<SlotValues> slots_;
    uint64_t present_ = 0;  // the slots of every key of the values, with a number or not
    std::optional<ByKey> byKey_;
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
        rules[std::string(condition.leftSide)] = {{condition.comparison, condition.bound}};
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

std::optional<std::pair<std::string, const Formula*>> TavoFormulaCheck::firstApplicableFormula(
    std::string_view subcategory, std::string_view topic, const std::vector<std::string>& searched,
    const std::vector<std::string>& available, const FormulaValues& values) {
    return firstApplicableFormula(subcategory, topic, searched, available, values,
                                  TavoFormula::shared());
}

std::optional<std::pair<std::string, const Formula*>> TavoFormulaCheck::firstApplicableFormula(
    std::string_view subcategory, std::string_view topic, const std::vector<std::string>& searched,
    const std::vector<std::string>& available, const FormulaValues& values,
    TavoFormula& catalogue) {
    const FormulaIndex& index = catalogue.indexOf(topic);
    const std::optional<SlotValues> slots = SlotValues::of(index.keys(), values);
    if (!slots) {
        for (const std::string& key : searched) {
            for (const Formula* candidate :
                 catalogue.candidateFormulaRefs(subcategory, topic, key, available)) {
                if (conditionsHold(*candidate, values)) {
                    return std::pair{key, candidate};
                }
            }
        }
        return std::nullopt;
    }
    return firstApplicableFormula(subcategory, topic, searched, index.maskOf(available), *slots,
                                  catalogue);
}

std::optional<std::pair<std::string, const Formula*>> TavoFormulaCheck::firstApplicableFormula(
    std::string_view subcategory, std::string_view topic, const std::vector<std::string>& searched,
    uint64_t availableMask, const SlotValues& values, TavoFormula& catalogue) {
    const FormulaIndex& index = catalogue.indexOf(topic);
    const FormulaPlace place = catalogue.placeOf(subcategory, topic);
    for (const std::string& key : searched) {
        for (const uint32_t position : index.computing(key)) {
            const Formula& candidate = catalogue.formulas[position];
            // The mask first: it rules out most candidates without a comparison of texts.
            if ((index.givenMask(position) & ~availableMask) == 0 && place.holds(candidate) &&
                index.conditionsHold(position, values)) {
                return std::pair{key, &candidate};
            }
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
    CheckPass pass(values, decimalPlaces, subcategory, topic, tolerance, catalogue);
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
    return firstContradiction(values, nullptr, decimalPlaces, subcategory, topic, tolerance,
                              catalogue);
}

std::optional<std::pair<std::string, Formula>> TavoFormulaCheck::firstContradiction(
    const ValuesMap& values, const FormulaValues& numbers, std::optional<int> decimalPlaces,
    std::string_view subcategory, std::string_view topic, double tolerance) {
    return firstContradiction(values, &numbers, decimalPlaces, subcategory, topic, tolerance,
                              TavoFormula::shared());
}

std::optional<std::pair<std::string, Formula>> TavoFormulaCheck::firstContradiction(
    const ValuesMap& values, const FormulaValues& numbers, std::optional<int> decimalPlaces,
    std::string_view subcategory, std::string_view topic, double tolerance,
    TavoFormula& catalogue) {
    return firstContradiction(values, &numbers, decimalPlaces, subcategory, topic, tolerance,
                              catalogue);
}

std::optional<std::pair<std::string, Formula>> TavoFormulaCheck::firstContradiction(
    const ValuesMap& values, const FormulaValues* numbers, std::optional<int> decimalPlaces,
    std::string_view subcategory, std::string_view topic, double tolerance,
    TavoFormula& catalogue) {
    CheckPass pass(values, numbers, decimalPlaces, subcategory, topic, tolerance, catalogue);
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
