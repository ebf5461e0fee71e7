/*
 * Reduces typed fractions and rounds numbers. cancelDown works on a copy of the digit: it finds
 * the divisor from the integer parts, adds a shared constant, divides both parts and writes the
 * step as LaTeX with the reduced digit at its end. The rounding functions are static and use no
 * state of the shared instance.
 */
#include "numbers/TavoMathOperation.hpp"

#include "core/TavoStringOutput.hpp"
#include "numbers/DecimalFormat.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {
namespace {

// A double holds 2^63 exactly but not the largest int64 value, hence the strict comparison below.
constexpr double kTwoToThe63 = 9223372036854775808.0;

// Converting a NaN, an infinity or a value out of range to int64 is undefined, so cancelDown
// checks both parts with this first.
bool fitsInt64(double x) {
    return std::isfinite(x) && std::fabs(x) < kTwoToThe63;
}

// Euclid's algorithm, never negative: 6 and 8 go through the remainders 6, 2 and 0 and give 2. A
// zero numerator gives the denominator's magnitude, so 0/5 reduces to 0/1.
std::int64_t greatestCommonDivisor(std::int64_t numerator, std::int64_t denominator) {
    if (numerator == 0) {
        return denominator < 0 ? -denominator : denominator;
    }
    // Both parts are below 2^63 in magnitude, so no remainder or negation overflows.
    std::int64_t a = denominator;
    std::int64_t b = numerator;
    while (b != 0) {
        const std::int64_t remainder = a % b;
        a = b;
        b = remainder;
    }
    return a < 0 ? -a : a;
}

NaturalConstants without(const NaturalConstants& constants, const NaturalConstants& removed) {
    NaturalConstants kept;
    for (const NaturalConstant& constant : constants) {
        if (std::find(removed.begin(), removed.end(), constant) == removed.end()) {
            kept.push_back(constant);
        }
    }
    return kept;
}

std::string plainNumberLatex(double x, const NaturalConstants& constants) {
    return TavoStringOutput::numberLatex(x, constants, "", "", 10, true, false);
}

}  // namespace

TavoMathOperation& TavoMathOperation::shared() {
    static TavoMathOperation operation;
    return operation;
}

TavoMathOperation::TavoMathOperation() : outputHelper(TavoStringOutput::shared()) {}

std::optional<CancelDownResult> TavoMathOperation::cancelDown(const Digit& digit) const {
    if (!digit.z || !fitsInt64(*digit.z) || !fitsInt64(digit.n)) {
        return std::nullopt;
    }
    const double z = *digit.z;
    const double n = digit.n;
    // The truncated parts serve only to find the divisor; the division below uses the full
    // doubles.
    const auto integerZ = static_cast<std::int64_t>(std::trunc(z));
    const auto integerN = static_cast<std::int64_t>(std::trunc(n));
    const std::int64_t g = greatestCommonDivisor(integerZ, integerN);
    if (g == 0) {
        return std::nullopt;  // both integer parts are 0: nothing to divide by
    }
    // The factor takes the denominator's sign, which makes the reduced denominator positive: 6/-8
    // has g = 2 and factor -2, and becomes -3/4.
    const std::int64_t sign = (n / static_cast<double>(g)) < 0 ? -1 : 1;
    const std::int64_t factor = g * sign;

    NaturalConstants common;
    // Constants cancel only when both lists are equal, order included, and then only the first one
    // is taken as common.
    if (!digit.zConstants.empty() && digit.zConstants == digit.nConstants) {
        common.push_back(digit.zConstants.front());
    }
    // A factor of -1 alone is no reduction, so 3/-4 gives no result.
    if (std::llabs(factor) <= 1 && common.empty()) {
        return std::nullopt;
    }

    CancelDownResult result;
    result.factor = factor;
    // The copy brings the variables and their powers along, which latexText needs below.
    result.reduced.copyFrom(digit);
    result.reduced.z = z / static_cast<double>(g) * static_cast<double>(sign);
    result.reduced.n = n / static_cast<double>(g) * static_cast<double>(sign);
    result.reduced.zConstants = without(digit.zConstants, common);
    result.reduced.nConstants = without(digit.nConstants, common);

    const std::string divisor = plainNumberLatex(static_cast<double>(factor), common);
    result.latex = "\\frac{" + plainNumberLatex(z, digit.zConstants) + " : " + divisor + "}{" +
                   plainNumberLatex(n, digit.nConstants) + " : " + divisor + "}";
    if (auto variable = digit.variableLatex()) {
        result.latex += *variable;
    }
    result.latex += " =  " + result.reduced.latexText("", std::nullopt, false, 10);
    return result;
}

double TavoMathOperation::roundedToPlaces(int places, double x) {
    const double scale = std::pow(10.0, places);
    return std::round(x * scale) / scale;
}

RoundedValue TavoMathOperation::roundToPlaces(int places, double x) {
    RoundedValue result;
    result.value = roundedToPlaces(places, x);

    const std::string text = shortestText(x);
    const size_t point = text.rfind('.');
    const std::string_view lastPiece =
        point == std::string::npos ? std::string_view(text) : std::string_view(text).substr(point + 1);
    // The limit keeps substr within the text: 2.5 to two places has only one digit to drop.
    const size_t dropped = std::min(lastPiece.size(), static_cast<size_t>(std::max(places, 0)));
    const std::string_view tail = lastPiece.substr(dropped);
    // 0.3333 to two places leaves the tail "33" and is approximate; 0.30000000000000004 leaves a
    // tail of zeros and is not.
    result.isApproximate =
        result.value != x && !tail.starts_with("0000") && !tail.starts_with("9999");
    return result;
}

}  // namespace tavo
