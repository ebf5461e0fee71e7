#pragma once

#include <string>

namespace tavo {

// Numbers far from 1 are shown as a mantissa times a power of ten, so that a triangle measured
// in micrometres or in thousands of kilometres reads as well as one measured in metres, and its
// values keep their digits when they are rounded to the chosen places.

// Whether `x` is shown with a power of ten when `fractionDigits` fraction digits are shown: from
// 10^12 on, and below both 10^-4 and one unit of the last place shown, where plain digits would
// show 0 or a single digit. Zero, NaN and the infinities never are.
bool showsPowerOfTen(double x, int fractionDigits);

// `x` as "7.07 \cdot 10^{5}" or "-1.5 \cdot 10^{-8}": the mantissa rounded to `fractionDigits`
// fraction digits, trailing zeros dropped.
std::string powerOfTenLatex(double x, int fractionDigits);

// The value `powerOfTenLatex` shows: `x` with its mantissa rounded to `fractionDigits` digits.
double roundedMantissa(double x, int fractionDigits);

// The number text of a step: formatDecimal, or powerOfTenLatex where showsPowerOfTen.
std::string stepNumberText(double x, int fractionDigits);

}  // namespace tavo
