#pragma once

#include "latex/KeyList.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class TavoMathOperation;
class TavoStringOutput;
namespace detail {
class TextScan;
struct ReductionTrace;
enum class Operation : uint8_t;

// The value that the result text written for `x` reads back as, where the text is read again
// as a number: `x` rounded as resultText rounds it, an infinity as the largest finite double
// of its sign.
double writtenValue(double x, int decimalPlaces);
// The same, found by writing the result text and reading it back: the reference that
// writtenValue's shortcuts are tested against.
double writtenValueByText(double x, int decimalPlaces);

// Room for a result text with its "+": the plain digits of any finite double (309 before the
// point for the largest, up to 323 zeros and 17 digits after it for the smallest), a carry digit
// of rounding, signs and brackets.
inline constexpr size_t kResultTextSize = 360;

// The digits and point of the result text written for `x`, without its sign and brackets, in
// `buffer`; empty for an infinity or NaN.
std::string_view writtenDigits(std::array<char, kResultTextSize>& buffer, double x,
                               int decimalPlaces);
}  // namespace detail

// Symbol key -> plain number, the values a formula text is evaluated with.
using FormulaValues = std::map<std::string, double>;

// Evaluates a formula's LaTeX text by rewriting it: the known numbers are put in, then one
// computable piece after another (a function, a bracket pair, a power, an operator, a root or a
// fraction whose operands are plain numbers) is replaced by its result, until the text is one
// number. Keeps no state between evaluations.
class TavoFormulaCalculation {
  public:
    TavoFormulaCalculation();

    TavoMathOperation& operation;  // the shared instance
    TavoStringOutput& output;      // the shared instance
    static constexpr int kDecimalPlaces = 12;
    int decimalPlaces = kDecimalPlaces;  // digits kept by every intermediate result, see resultText
    detail::ReductionTrace* trace = nullptr;  // when set, receives every reduction computed

    // `type` "Equation" puts every value in by its key, "Relation" puts the value of the first
    // given key in for x, any other type puts nothing in. Absent when the text does not end as
    // one number; NaN when a step of the way produced NaN.
    std::optional<double> evaluate(std::string_view type, KeyList given, std::string_view latex,
                                   const FormulaValues& values) const;

    // Every occurrence of `key` with a word boundary on both sides ([A-Za-z0-9_] are word
    // characters) replaced by `newText`, which is inserted literally.
    static std::string replaceWholeWord(std::string_view text, std::string_view key,
                                        std::string_view newText);

    // The clean-up pass before every reduction: keeps the part after the last "=", then applies
    // the fixed list of rewrites. Returns false when nothing is left to evaluate.
    static bool normalizeExpression(std::string& text);

    // Puts "+" and `result` in place of the first occurrence of `target`; false when `target`
    // does not occur, and then the text is unchanged.
    static bool replaceFirstOccurrence(std::string& text, std::string_view target,
                                       std::string_view result);

    // Whether the whole text reads as one floating-point number by the C locale's rules.
    static bool isNumberText(std::string_view text);

    // The reductions, tried in this order in every cycle. Each computes the first construct
    // whose operands are plain numbers, writes the result back and reports whether it did.
    bool reduceSin(std::string& text) const;
    bool reduceArcsin(std::string& text) const;
    bool reduceCos(std::string& text) const;
    bool reduceArccos(std::string& text) const;
    bool reduceTan(std::string& text) const;
    bool reduceArctan(std::string& text) const;
    bool reduceBrackets(std::string& text) const;
    bool reducePower(std::string& text) const;
    bool reduceOperator(std::string& text, char op) const;
    bool reduceSqrt(std::string& text) const;
    bool reduceFrac(std::string& text) const;

    // One cycle's reduction: the first of the reductions above that reduces something.
    bool reduceOnce(std::string& text) const;

    // An intermediate result as the reductions write it back, in plain digits at every
    // magnitude: `decimalPlaces` fraction digits, or `decimalPlaces` significant digits where
    // that keeps more (below 0.1); "\infty" only for an infinity, "NaN", negative values in
    // parentheses.
    std::string resultText(double x) const;

  private:
    // reduceOnce on a text whose reduction markers `scan` has found.
    bool reduceMarked(std::string& text, detail::TextScan& scan) const;
    // Computes `operation`, then replaces the first occurrence of `target`, which the reduction
    // found at `site`, by the result.
    bool writeResult(std::string& text, size_t site, std::string_view target,
                     detail::Operation computed, double left, double right = 0) const;
    bool reduceTrigonometric(std::string& text, std::string_view name,
                             detail::Operation function) const;
};

}  // namespace tavo
