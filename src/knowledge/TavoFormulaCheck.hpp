#pragma once

#include "knowledge/Formula.hpp"
#include "knowledge/RuleKey.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

class SlotValues;
class TavoFormula;

// Bounds of values, conditions of formulas and the consistency of given values. Keeps no state.
class TavoFormulaCheck {
  public:
    // One message per left side whose value (or sum of values) breaks a bound. Left sides with
    // a missing value are not tested.
    static Violations checkRules(const ValuesMap& values, const RuleSet& rules);
    static Violations checkRules(const FormulaValues& values, const RuleSet& rules);

    // The rule set of a formula's conditions; of several conditions on one left side only the
    // last counts. Malformed conditions add nothing.
    static RuleSet rulesFromConditions(const std::vector<std::string>& conditions);

    // The first candidate whose conditions all hold (or whose left sides have no value yet).
    static const Formula* firstApplicableFormula(const std::vector<const Formula*>& candidates,
                                                 const ValuesMap& values);
    static std::optional<Formula> firstApplicableFormula(const std::vector<Formula>& candidates,
                                                         const ValuesMap& values);

    // The first key of `searched`, in order, with the first formula that computes it from keys
    // all in `available` and whose conditions hold for `values`: the candidates of
    // TavoFormula::candidateFormulaRefs, one key after another. The formula points into the
    // catalogue, valid until it loads another topic.
    static std::optional<std::pair<std::string, const Formula*>> firstApplicableFormula(
        std::string_view subcategory, std::string_view topic,
        const std::vector<std::string>& searched, const std::vector<std::string>& available,
        const FormulaValues& values);
    static std::optional<std::pair<std::string, const Formula*>> firstApplicableFormula(
        std::string_view subcategory, std::string_view topic,
        const std::vector<std::string>& searched, const std::vector<std::string>& available,
        const FormulaValues& values, TavoFormula& catalogue);
    // The same with the values by slot of the catalogue's index of the topic and the available
    // keys as the mask of their slots (FormulaIndex::maskOf), which a derivation keeps from one
    // search to the next and adds each derived value to.
    static std::optional<std::pair<std::string, const Formula*>> firstApplicableFormula(
        std::string_view subcategory, std::string_view topic,
        const std::vector<std::string>& searched, uint64_t availableMask, const SlotValues& values,
        TavoFormula& catalogue);

    // The first applicable formula that computes `key` from the other values and deviates from
    // `value` by more than `tolerance`, relative to `value` (absolute when `value` is 0). With
    // `decimalPlaces`, the computed value also counts as rounded to them, whichever is closer.
    static std::optional<Formula> contradictingFormula(std::string_view key, const Digit& value,
                                                       const ValuesMap& values,
                                                       std::optional<int> decimalPlaces,
                                                       std::string_view subcategory,
                                                       std::string_view topic, double tolerance);
    static std::optional<Formula> contradictingFormula(std::string_view key, const Digit& value,
                                                       const ValuesMap& values,
                                                       std::optional<int> decimalPlaces,
                                                       std::string_view subcategory,
                                                       std::string_view topic, double tolerance,
                                                       TavoFormula& catalogue);

    // The first value, in key order, that some formula contradicts, with that formula.
    static std::optional<std::pair<std::string, Formula>> firstContradiction(
        const ValuesMap& values, std::optional<int> decimalPlaces, std::string_view subcategory,
        std::string_view topic, double tolerance);
    static std::optional<std::pair<std::string, Formula>> firstContradiction(
        const ValuesMap& values, std::optional<int> decimalPlaces, std::string_view subcategory,
        std::string_view topic, double tolerance, TavoFormula& catalogue);
    // The same for values whose plain numbers, plainValues(values), the caller holds already.
    static std::optional<std::pair<std::string, Formula>> firstContradiction(
        const ValuesMap& values, const FormulaValues& numbers, std::optional<int> decimalPlaces,
        std::string_view subcategory, std::string_view topic, double tolerance);
    static std::optional<std::pair<std::string, Formula>> firstContradiction(
        const ValuesMap& values, const FormulaValues& numbers, std::optional<int> decimalPlaces,
        std::string_view subcategory, std::string_view topic, double tolerance,
        TavoFormula& catalogue);

  private:
    static std::optional<std::pair<std::string, Formula>> firstContradiction(
        const ValuesMap& values, const FormulaValues* numbers, std::optional<int> decimalPlaces,
        std::string_view subcategory, std::string_view topic, double tolerance,
        TavoFormula& catalogue);
};

}  // namespace tavo
