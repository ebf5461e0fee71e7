#include "numbers/DecimalFormat.hpp"
#include "numbers/TavoDigitAnalyser.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace tavo {
namespace {

TEST(DecimalFormat, RoundsTheShortestTextHalfToEven) {
    struct Case {
        double x;
        int digits;
        const char* expected;
    };
    constexpr std::array cases{
        Case{2.675, 2, "2.68"},  // the shortest text 2.675 is a true half: rounds to even 8
        Case{0.125, 2, "0.12"},
        Case{0.135, 2, "0.14"},
        Case{2.5, 0, "2"},
        Case{3.5, 0, "4"},
        Case{-2.5, 0, "-2"},
        Case{0.1251, 2, "0.13"},
        Case{9.999, 2, "10"},
        Case{99.96, 1, "100"},
        Case{1.5, 10, "1.5"},
        Case{2.0, 10, "2"},
        Case{1234567.5, 3, "1234567.5"},  // no grouping
        Case{1e21, 2, "1000000000000000000000"},  // no exponent
        Case{1e-7, 10, "0.0000001"},
        Case{1e-7, 2, "0"},
        Case{-0.001, 2, "0"},  // a value that rounds to zero loses its sign
        Case{-3.25, 1, "-3.2"},
        Case{0.1 + 0.2, 10, "0.3"},
    };
    for (const auto& [x, digits, expected] : cases) {
        EXPECT_EQ(formatDecimal(x, digits), expected) << x << " to " << digits;
    }
}

TEST(DecimalFormat, SpecialValues) {
    EXPECT_EQ(formatDecimal(NAN, 2), "NaN");
    EXPECT_EQ(formatDecimal(INFINITY, 2), "∞");
    EXPECT_EQ(formatDecimal(-INFINITY, 2), "-∞");
    EXPECT_EQ(plainDecimal(NAN), "NaN");
    EXPECT_EQ(plainDecimal(std::numeric_limits<double>::max()).size(), 309U);
}

TEST(DecimalFormat, ShortestTextAlwaysHasAFractionPart) {
    struct Case {
        double x;
        const char* expected;
    };
    constexpr std::array cases{
        Case{2, "2.0"},          Case{-2, "-2.0"},       Case{3.14159, "3.14159"},
        Case{0, "0.0"},          Case{0.0001, "0.0001"}, Case{0.00001, "1e-05"},
        Case{1e15, "1000000000000000.0"}, Case{1e16, "1e+16"}, Case{2.5e-7, "2.5e-07"},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(shortestText(x), expected) << x;
    }
}

TEST(DecimalFormat, GConversionAsTheCLibraryWritesIt) {
    struct Case {
        double x;
        const char* expected;
    };
    constexpr std::array cases{
        Case{1234567, "1.23457e+06"}, Case{123456, "123456"}, Case{0.5, "0.5"},
        Case{2.0, "2"},               Case{5e-7, "5e-07"},    Case{1.0 / 3.0, "0.333333"},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(formatG(x), expected) << x;
    }
}

TEST(DecimalFormat, ParseDoubleNeedsTheWholeText) {
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_EQ(parseDouble("-2e3"), -2000.0);
    EXPECT_EQ(parseDouble("1.5x"), std::nullopt);
    EXPECT_EQ(parseDouble(""), std::nullopt);
    EXPECT_EQ(parseDouble("1,5"), std::nullopt);
}

TEST(DecimalFormat, IgnoresACommaDecimalLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 locale is not installed";
    }
    EXPECT_EQ(formatDecimal(1234.5, 2), "1234.5");
    EXPECT_EQ(formatG(0.5), "0.5");
    EXPECT_EQ(parseDouble("0.5"), 0.5);
    EXPECT_EQ(shortestText(2.5), "2.5");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(TavoDigitAnalyser, CountsTheLongerWholeFractionPart) {
    struct Case {
        const char* numerator;
        const char* denominator;
        double expected;
    };
    constexpr std::array cases{
        Case{"1.5", "2", 1},   Case{"1.25", "0.5", 2}, Case{"3", "4", 0},
        Case{"5e-07", "2", 0}, Case{"1.5e-07", "2", 0}, Case{"0.333333", "7", 6},
    };
    for (const auto& [numerator, denominator, expected] : cases) {
        EXPECT_EQ(TavoDigitAnalyser::decimalPlaces(numerator, denominator), expected)
            << numerator << " / " << denominator;
    }
}

}  // namespace
}  // namespace tavo
