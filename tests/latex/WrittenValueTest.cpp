#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tavo {
namespace {

// Bit for bit, NaN as any NaN.
void expectWrittenAlike(double x, int places) {
    const double fast = detail::writtenValue(x, places);
    const double text = detail::writtenValueByText(x, places);
    if (std::isnan(text)) {
        EXPECT_TRUE(std::isnan(fast)) << x;
        return;
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(text))
        << std::hexfloat << x << " at " << places << " places: " << fast << " against " << text;
}

double nextAbove(double x) {
    return std::nextafter(x, std::numeric_limits<double>::infinity());
}
double nextBelow(double x) {
    return std::nextafter(x, -std::numeric_limits<double>::infinity());
}

// The written value's shortcuts against the result text read back, on values where a shortcut
// could round differently: the halfway mark between two kept digits, the edges of each
// shortcut's range, and magnitudes at both ends.
TEST(WrittenValue, ShortcutsReadAsTheText) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();
    const std::vector<double> hard{
        // Halfway at the twelfth place, as written digits and as neighbours of them.
        0.1234567890125, 0.1234567890135, 1.0000000000005, 1.0000000000015, 2.5000000000005,
        123.4567890123455, 4503.5999999999995, 0.5000000000005, 1.9999999999995, 17.3205080756875,
        199.9999999998755, 69.2821383042585, 0.1234567890115, 2.0000000000015, 899.9999999999995,
        900.0000000000005, 0.0123456789012345,
        // Where the exact scaling ends (2^52 and 2^53 scaled) and the value is its own text.
        4503.599627370496, 4503.599627370497, 9007.199254740991, 9007.199254740992, 4096, 8192,
        8191.999999999999, 8192.000000000001, 16384.1,
        // Below 0.1, where significant digits are kept instead, down to where no power of ten
        // scales exactly.
        0.1, 0.09999999999999999, 0.099999999999995, 0.01, 1.23456789012345e-5, 1.0000000000005e-7,
        9.9999999999995e-11, 1e-11, 1e-12, 1.2345678901235e-15, 1e-200,
        // Whole numbers and short decimals, which read back as themselves.
        1, 2, 3, 7, 25, 1e15, 9007199254740993.0, 0.25, 0.3, 12.5, 38.21321070173819,
        // Both ends of the doubles, and the values that are no numbers.
        kMax, kTiny, 2.2250738585072014e-308, std::numeric_limits<double>::min() / 3,
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 0, -0.0};
    for (const double value : hard) {
        for (const double x : {value, nextAbove(value), nextBelow(value)}) {
            for (const double signed_ : {x, -x}) {
                for (const int places : {12, 0, 3, 15, 16, -1}) {
                    expectWrittenAlike(signed_, places);
                }
            }
        }
    }
}

// Many values of every magnitude the calculations meet, and quotients, whose digits run on.
TEST(WrittenValue, ShortcutsReadAsTheTextOnManyValues) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> exponent(-16, 20);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int each = 0; each < 20000; ++each) {
        const double magnitude = std::pow(10.0, exponent(random));
        expectWrittenAlike(magnitude * unit(random), 12);
        expectWrittenAlike(-std::round(magnitude) / 7, 12);
        // A decimal of thirteen places, most of them halfway marks of twelve.
        expectWrittenAlike(static_cast<double>(random() % 100000000000000) / 1e13, 12);
    }
}

}  // namespace
}  // namespace tavo
