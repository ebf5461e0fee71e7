/*
 * Turns a number held as numerator over denominator into a plain double or into LaTeX. latexText
 * first asks value() whether the result is zero or infinite, since those skip the formatting of
 * the parts. Otherwise each part becomes text, takes in its constants and joins the other in a
 * fraction where one is needed. The variable, the brackets and the unit then follow in that order.
 */
#include "numbers/Digit.hpp"

#include "numbers/DecimalFormat.hpp"
#include "numbers/ScientificNotation.hpp"
#include "numbers/TextReplace.hpp"

#include <cmath>

namespace tavo {
namespace {

// A constant multiplies a part by replacing a bare 1 ("1" becomes \pi, "-1" becomes -\pi) or by
// standing right after the number (2\pi).
void mergeConstants(std::string& text, const NaturalConstants& constants) {
    for (const NaturalConstant& constant : constants) {
        if (text == "1" || text == "-1") {
            replaceAll(text, "1", constant.latex);
        } else {
            text += constant.latex;
        }
    }
}

// A power of 1 is left unwritten, while 0 still gives an exponent.
std::string powerSuffix(double power) {
    return power == 1 ? "" : "^{" + shortestText(power) + "}";
}

// The denominator shows at most six significant digits: the number its "%g" text reads as.
double shownDenominator(double n) {
    // A whole number of up to six digits is its own "%g" text.
    if (n == std::trunc(n) && std::fabs(n) < 1e6) {
        return n;
    }
    // 1234567 has the "%g" text "1.23457e+06" and so is shown as 1234570.
    return parseDouble(formatG(n)).value_or(NAN);
}

}  // namespace

std::optional<double> Digit::value() const {
    if (!z) {
        return std::nullopt;
    }
    // A zero denominator is not caught here: floating-point division gives an infinity, or NaN for
    // 0/0.
    double result = *z / n;
    for (const NaturalConstant& constant : zConstants) {
        result *= constant.value;
    }
    for (const NaturalConstant& constant : nConstants) {
        result /= constant.value;
    }
    return result;
}

std::string Digit::latexText(std::string_view unit, std::optional<bool> bracketMode, bool keepSign,
                             int maximumFractionDigits) const {
    const double v = value().value_or(NAN);
    std::string r;
    // With keepSign a zero keeps its denominator, so 0/5 stays a fraction instead of becoming "0".
    if (!keepSign && v == 0) {
        r = "0";
    } else if (std::isinf(v)) {
        r = v > 0 ? "\\infty" : "-\\infty";
    } else {
        const double numerator = z.value_or(NAN);
        std::string zt =
            stepNumberText(keepSign ? numerator : std::fabs(numerator), maximumFractionDigits);
        mergeConstants(zt, zConstants);
        // Constants force a fraction even over 1: 1/π has n = 1 but needs its denominator.
        const bool fraction = n != 1 || !nConstants.empty();
        std::string nt;
        if (fraction) {
            nt = stepNumberText(shownDenominator(keepSign ? n : std::fabs(n)),
                                maximumFractionDigits);
            mergeConstants(nt, nConstants);
        }
        r.reserve(zt.size() + nt.size() + 16 + unit.size());
        // Both parts were formatted without sign, so -3/4 and 3/-4 get one "-" in front and -3/-4
        // gets none.
        if (!keepSign && ((numerator < 0 && n > 0) || (numerator > 0 && n < 0))) {
            r += '-';
        }
        if (fraction) {
            r.append("\\frac{").append(zt).append("}{").append(nt).append("}");
        } else {
            r += zt;
        }
    }
    if (auto variable = variableLatex()) {
        if (r == "1" || r == "-1") {
            replaceAll(r, "1", *variable);
        } else {
            r += " " + *variable;
        }
    }
    // Bracketing after the variable and before the unit puts the variable inside and leaves the
    // unit outside.
    if ((!bracketMode && r.starts_with('-')) || bracketMode.value_or(false)) {
        r = "\\left(" + r + "\\right)";
    }
    if (!unit.empty()) {
        r += ' ';
        r += unit;
    }
    return r;
}

// A null pointer stored under the key counts as a missing value.
std::optional<double> valueOf(const ValuesMap& values, std::string_view key) {
    const auto found = values.find(std::string(key));
    if (found == values.end() || !found->second) {
        return std::nullopt;
    }
    return found->second->value();
}

std::optional<std::string> Digit::variableLatex() const {
    std::string numeratorPart;
    if (!zVariable.empty()) {
        numeratorPart = zVariable + powerSuffix(powerOfZVariable);
    } else if (nVariable.empty()) {
        return std::nullopt;
    } else {
        numeratorPart = "1";
    }
    const std::string denominatorPart =
        nVariable.empty() ? "" : nVariable + powerSuffix(powerOfNVariable);
    if (!denominatorPart.empty()) {
        return "\\frac{" + numeratorPart + "}{" + denominatorPart + "}";
    }
    // The leading space keeps the letter apart from a LaTeX command before it, such as \pi.
    return " " + numeratorPart;
}

}  // namespace tavo
