#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// Every number the user sees goes through these functions, so that the same value always reads
// the same way, whatever the process locale is.

// Decimal text with "." as separator, at most `maximumFractionDigits` fraction digits, no
// trailing zeros, no exponent and no grouping. The shortest text that reads back to `x` is
// rounded half to even at the last kept digit, as platform number formatters do (2.675 to two
// places gives 2.68, 0.125 gives 0.12). A value that rounds to zero shows as "0"; NaN shows as
// "NaN" and the infinities as "∞" and "-∞".
std::string formatDecimal(double x, int maximumFractionDigits);

// Plain positional notation of the shortest text that reads back to `x`: "-", digits and a
// fraction only when needed ("2", "0.1", "1000000000000000000000"); "NaN" for NaN.
std::string plainDecimal(double x);

// The shortest text that reads back to `x`, always with a fraction part ("2.0", "3.14159").
// Magnitudes below 1e-4 or from 2^53 on use an exponent ("1e-05", "1e+16"); "nan", "inf",
// "-inf" for the special values.
std::string shortestText(double x);

// The C library's "%g" conversion (six significant digits), independent of the locale.
std::string formatG(double x);

// Reads `text` as a floating-point number with the C locale's rules; absent unless the whole
// text is one number.
std::optional<double> parseDouble(std::string_view text);

}  // namespace tavo
