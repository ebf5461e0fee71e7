#include "numbers/TavoMathOperation.hpp"

#include "core/TavoStringOutput.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tavo {
namespace {

Digit makeDigit(double z, double n, NaturalConstants zConstants = {},
                NaturalConstants nConstants = {}) {
    Digit digit;
    digit.z = z;
    digit.n = n;
    digit.zConstants = std::move(zConstants);
    digit.nConstants = std::move(nConstants);
    return digit;
}

TEST(TavoMathOperation, SharedInstanceStartsClearAndUsesTheSharedStepBuilder) {
    const TavoMathOperation& operation = TavoMathOperation::shared();
    EXPECT_EQ(&operation, &TavoMathOperation::shared());
    EXPECT_EQ(&operation.outputHelper, &TavoStringOutput::shared());
    EXPECT_FALSE(operation.withFraction);
    EXPECT_FALSE(operation.negativeSqrt);
    EXPECT_FALSE(operation.isAnyNumberChanged);
    EXPECT_FALSE(operation.cancelDownDone);
}

TEST(TavoMathOperation, CancelDownReducesAndExplains) {
    const auto pi = NaturalConstant::pi();
    struct Case {
        const char* name;
        Digit digit;
        std::int64_t factor;
        double z;
        double n;
        size_t constantsLeft;
        std::string latex;
    };
    const std::vector<Case> cases{
        {"4/6", makeDigit(4, 6), 2, 2, 3, 0, "\\frac{4 : 2}{6 : 2} =  \\frac{2}{3}"},
        {"3/-6", makeDigit(3, -6), -3, -1, 2, 0,
         "\\frac{3 : (-3)}{(-6) : (-3)} =  \\left(-\\frac{1}{2}\\right)"},
        {"0/5", makeDigit(0, 5), 5, 0, 1, 0, "\\frac{0 : 5}{5 : 5} =  0"},
        {"7/7", makeDigit(7, 7), 7, 1, 1, 0, "\\frac{7 : 7}{7 : 7} =  1"},
        {"2pi/2pi", makeDigit(2, 2, {pi}, {pi}), 2, 1, 1, 0,
         "\\frac{2\\pi : 2\\pi}{2\\pi : 2\\pi} =  1"},
        {"3pi/5pi", makeDigit(3, 5, {pi}, {pi}), 1, 3, 5, 0,
         "\\frac{3\\pi : \\pi}{5\\pi : \\pi} =  \\frac{3}{5}"},
        {"2.5/4", makeDigit(2.5, 4), 2, 1.25, 2, 0,
         "\\frac{2.5 : 2}{4 : 2} =  \\frac{1.25}{2}"},
    };
    for (const auto& c : cases) {
        const Digit before = c.digit;
        auto result = TavoMathOperation::shared().cancelDown(c.digit);
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->factor, c.factor) << c.name;
        EXPECT_EQ(result->reduced.z, c.z) << c.name;
        EXPECT_EQ(result->reduced.n, c.n) << c.name;
        EXPECT_EQ(result->reduced.zConstants.size() + result->reduced.nConstants.size(),
                  c.constantsLeft)
            << c.name;
        EXPECT_EQ(result->latex, c.latex) << c.name;
        EXPECT_EQ(c.digit.z, before.z) << "the input digit stays as it was";
    }
}

TEST(TavoMathOperation, CancelDownLeavesIrreducibleAndOutOfRangeDigitsAlone) {
    const std::vector<std::pair<std::string, Digit>> cases{
        {"3/4", makeDigit(3, 4)},
        {"denominator 1e20", makeDigit(4, 1e20)},
        {"numerator 2^63", makeDigit(9223372036854775808.0, 2)},
        {"infinite", makeDigit(INFINITY, 2)},
        {"both integer parts 0", makeDigit(0.5, 0.25)},
        {"no value", Digit{}},
    };
    for (const auto& [name, digit] : cases) {
        EXPECT_FALSE(TavoMathOperation::shared().cancelDown(digit).has_value()) << name;
    }
}

TEST(TavoMathOperation, CancelDownKeepsTheVariableInTheExplanation) {
    Digit digit = makeDigit(2, 4);
    digit.zVariable = "x";
    digit.powerOfZVariable = 1;
    auto result = TavoMathOperation::shared().cancelDown(digit);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->latex, "\\frac{2 : 2}{4 : 2} x =  \\frac{1}{2}  x");
    EXPECT_EQ(result->reduced.zVariable, "x");
}

TEST(TavoMathOperation, RoundToPlaces) {
    struct Case {
        int places;
        double x;
        double value;
        bool approximate;
    };
    constexpr std::array cases{
        Case{2, 2.125, 2.13, true},       // exact half: away from zero
        Case{2, 1.005, 1.0, true},        // scales to just below 100.5 in binary
        Case{2, 2.345, 2.35, true},       // scales to just above 234.5 in binary
        Case{0, -2.5, -3, true},
        Case{2, 3.14159, 3.14, true},
        Case{2, 2.50000001, 2.5, false},  // a tail of zeros is no loss
        Case{2, 1.4999999999, 1.5, false},
        Case{2, 1.5, 1.5, false},
        Case{0, 7, 7, false},
        Case{3, 0.00001, 0, true},
    };
    for (const auto& [places, x, value, approximate] : cases) {
        const RoundedValue rounded = TavoMathOperation::roundToPlaces(places, x);
        EXPECT_DOUBLE_EQ(rounded.value, value) << x << " to " << places;
        EXPECT_EQ(rounded.isApproximate, approximate) << x << " to " << places;
    }
}

}  // namespace
}  // namespace tavo
