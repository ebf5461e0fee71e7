#include "numbers/ScientificNotation.hpp"

#include "numbers/DecimalFormat.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tavo {
namespace {

// A double has at most 17 significant digits; more mantissa digits would show nothing.
constexpr int kMostMantissaDigits = 16;
constexpr double kLargestPlain = 1e12;
// Below it a value is very small; between it and 1 few places show what the user asked for.
constexpr double kSmallestPlain = 1e-4;

struct Mantissa {
    bool negative = false;
    std::string digits;  // "7.07", "1"
    int exponent = 0;
};

// The shortest digits that read back to `x` in scientific form, the mantissa rounded as
// formatDecimal rounds (half to even at the last kept digit).
Mantissa mantissaOf(double x, int fractionDigits) {
    std::array<char, 64> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                      std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t e = text.find('e');
    Mantissa mantissa;
    mantissa.negative = x < 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    mantissa.exponent);
    const double shortest = parseDouble(text.substr(0, e)).value_or(0);
    mantissa.digits = formatDecimal(shortest, std::clamp(fractionDigits, 0, kMostMantissaDigits));
    // 9.996 to two places is 10.00: one more power of ten.
    if (mantissa.digits == "10") {
        mantissa.digits = "1";
        ++mantissa.exponent;
    }
    return mantissa;
}

// One unit of the last place shown, 10^-fractionDigits as std::pow gives it; the places a step
// shows come from a table filled once, the rest are computed.
double lastPlace(int fractionDigits) {
    constexpr int kTabled = 23;
    static const std::array<double, kTabled> kLastPlaces = [] {
        std::array<double, kTabled> powers{};
        for (int places = 0; places < kTabled; ++places) {
            powers[static_cast<size_t>(places)] = std::pow(10.0, -places);
        }
        return powers;
    }();
    const int places = std::clamp(fractionDigits, 0, 300);
    return places < kTabled ? kLastPlaces[static_cast<size_t>(places)] : std::pow(10.0, -places);
}

}  // namespace

bool showsPowerOfTen(double x, int fractionDigits) {
    if (!std::isfinite(x) || x == 0) {
        return false;
    }
    const double magnitude = std::fabs(x);
    return magnitude >= kLargestPlain ||
           magnitude < std::min(lastPlace(fractionDigits), kSmallestPlain);
}

std::string powerOfTenLatex(double x, int fractionDigits) {
    const Mantissa mantissa = mantissaOf(x, fractionDigits);
    return (mantissa.negative ? "-" : "") + mantissa.digits + " \\cdot 10^{" +
           std::to_string(mantissa.exponent) + "}";
}

double roundedMantissa(double x, int fractionDigits) {
    if (!std::isfinite(x) || x == 0) {
        return x;
    }
    const Mantissa mantissa = mantissaOf(x, fractionDigits);
    const double magnitude =
        parseDouble(mantissa.digits + "e" + std::to_string(mantissa.exponent)).value_or(x);
    return mantissa.negative ? -magnitude : magnitude;
}

std::string stepNumberText(double x, int fractionDigits) {
    return showsPowerOfTen(x, fractionDigits) ? powerOfTenLatex(x, fractionDigits)
                                              : formatDecimal(x, fractionDigits);
}

}  // namespace tavo
