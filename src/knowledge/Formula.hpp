#pragma once

#include "knowledge/FormulaCaches.hpp"
#include "knowledge/FormulaConditions.hpp"
#include "knowledge/FormulaKeys.hpp"
#include "knowledge/FormulaText.hpp"
#include "knowledge/KeyReplacement.hpp"
#include "numbers/Digit.hpp"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavo {

// The number a formula computes, and whether rounding to the asked places changed it.
struct FormulaValue {
    double value = 0;
    bool rounded = false;
};

// One formula of a topic's formula file: it computes `searched` from the `given` symbols.
// `latex` is written with symbol keys as identifiers; the part after the last "=" is the
// expression the evaluator computes.
struct Formula {
    FormulaText category;
    FormulaText subcategory;
    FormulaText topic;
    FormulaText type;  // "Equation", "Relation" (x stands for the first given), or other
    FormulaText imageName;
    FormulaText searched;
    FormulaKeys given;
    FormulaText latex;
    FormulaText identifier;
    std::optional<FormulaConditions> conditions;  // "left comparison bound"
    FormulaText description;
    // Where the given values fit two triangles and the formula `alternativeOf` names picks one,
    // this formula gives the other; the solver follows it only in a derivation of its own.
    std::optional<FormulaText> alternativeOf;
    // A text key, with "§"-separated parameters, that the solver adds to a derivation that took
    // this formula (for example that the triangle is a mirror image).
    std::optional<FormulaText> note;

    // The formula with every key typeset as its symbol's LaTeX.
    std::string displayLatex() const;

    // The expression side with the given values and their units put in; 10 places when
    // `decimalPlaces` is absent.
    std::string substitutedLatex(const ValuesMap& values, std::optional<int> decimalPlaces) const;
    // The same appended to `out`, from the number texts of the given keys that have a value, in
    // the order of `given`.
    void appendSubstitutedLatex(std::string& out, std::span<const KeyReplacement> numbers) const;

    // For a relation: the typeset formula with x replaced by the first given value.
    std::string relationLatex(const ValuesMap& values, std::optional<int> decimalPlaces) const;

    // The evaluator's result for these plain values, computed by the compiled form.
    std::optional<double> evaluate(const std::map<std::string, double>& values) const;
    // The same for values whose keys are known to be plain words.
    std::optional<double> evaluate(const PlainKeyValues& values) const;
    // The same for values by slot of a key table.
    std::optional<double> evaluate(const SlotValues& values) const;

    // The evaluated result, rounded half away from zero when `decimalPlaces` is present. NaN
    // (also when the evaluator gives no number) always counts as rounded.
    FormulaValue calculate(const ValuesMap& values, std::optional<int> decimalPlaces) const;
    // The same from plain values, for a caller that keeps them beside its values.
    FormulaValue calculate(const std::map<std::string, double>& values,
                           std::optional<int> decimalPlaces) const;
    FormulaValue calculate(const SlotValues& values, std::optional<int> decimalPlaces) const;

    // Whether every condition is three well-formed parts; a formula with a malformed condition
    // is never applicable.
    bool conditionsWellFormed() const;

    FormulaCachesRef caches;  // the compiled form and the typeset text
};

// The plain numbers of the values the evaluator works with; digits without a value are left
// out.
std::map<std::string, double> plainValues(const ValuesMap& values);

// `value` rounded to `places` decimal places, halves away from zero; a value the steps show with
// a power of ten (from 10^12 on, or very small) to `places` digits of its mantissa.
double roundHalfAwayFromZero(double value, int places);

}  // namespace tavo
