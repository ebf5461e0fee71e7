#pragma once

#include "numbers/Digit.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tavo {

class TavoStringOutput;

// A digit reduced by the greatest common divisor of its parts, with the LaTeX that explains it.
struct CancelDownResult {
    Digit reduced;
    std::string latex;
    std::int64_t factor = 1;
};

struct RoundedValue {
    double value = 0;
    bool isApproximate = false;
};

// Exact arithmetic of typed fractions: reduction and rounding. One shared instance; its flags
// describe the calculation that is running.
class TavoMathOperation {
public:
    static TavoMathOperation& shared();

    TavoStringOutput& outputHelper;
    bool withFraction = false;  // any input of the current calculation contains "/"
    bool negativeSqrt = false;
    bool isAnyNumberChanged = false;
    bool cancelDownDone = false;

    // Reduces the digit's fraction by the gcd of the integer parts and by a constant common to
    // both parts; absent when nothing would change. The digit itself is never modified.
    std::optional<CancelDownResult> cancelDown(const Digit& digit) const;

    // `x` rounded to `places` decimal places, halves away from zero, with whether the rounding
    // lost digits that matter (a tail of 0000 or 9999 is floating-point noise, not a loss).
    static RoundedValue roundToPlaces(int places, double x);
    // The value alone, without writing `x` out to judge the lost digits.
    static double roundedToPlaces(int places, double x);

private:
    TavoMathOperation();
};

}  // namespace tavo
