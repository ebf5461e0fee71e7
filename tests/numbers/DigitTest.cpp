#include "numbers/Digit.hpp"

#include <gtest/gtest.h>

#include <limits>

#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

Digit makeDigit(double z, double n = 1, NaturalConstants zConstants = {},
                NaturalConstants nConstants = {}) {
    Digit digit;
    digit.z = z;
    digit.n = n;
    digit.zConstants = std::move(zConstants);
    digit.nConstants = std::move(nConstants);
    return digit;
}

Digit withVariable(Digit digit, std::string variable) {
    digit.zVariable = std::move(variable);
    digit.powerOfZVariable = 1;
    return digit;
}

TEST(Digit, StartsWithTheDocumentedDefaults) {
    const Digit digit;
    EXPECT_FALSE(digit.z.has_value());
    EXPECT_EQ(digit.n, 1.0);
    EXPECT_TRUE(digit.zConstants.empty());
    EXPECT_TRUE(digit.nConstants.empty());
    EXPECT_EQ(digit.zVariable, "");
    EXPECT_EQ(digit.nVariable, "");
    EXPECT_EQ(digit.powerOfZVariable, 0);
    EXPECT_EQ(digit.powerOfNVariable, 0);
    EXPECT_EQ(digit.value(), std::nullopt);
    EXPECT_EQ(digit.variableLatex(), std::nullopt);
}

TEST(Digit, ValueMultipliesAndDividesTheConstantsInOrder) {
    EXPECT_DOUBLE_EQ(*makeDigit(3, 2, {NaturalConstant::pi()}).value(), 4.71238898038469);
    EXPECT_DOUBLE_EQ(*makeDigit(1, 3, {}, {NaturalConstant::e()}).value(), 1.0 / 3.0 / 2.718281828459045);
    EXPECT_EQ(*withVariable(makeDigit(2), "x").value(), 2.0);
}

TEST(Digit, CopyTakesEveryField) {
    Digit source = withVariable(makeDigit(3, 4, {NaturalConstant::pi()}, {NaturalConstant::e()}), "x");
    source.nVariable = "y";
    source.powerOfNVariable = 2;
    Digit copy;
    copy.copyFrom(source);
    EXPECT_EQ(copy.z, source.z);
    EXPECT_EQ(copy.n, 4);
    EXPECT_EQ(copy.zConstants, source.zConstants);
    EXPECT_EQ(copy.nConstants, source.nConstants);
    EXPECT_EQ(copy.zVariable, "x");
    EXPECT_EQ(copy.nVariable, "y");
    EXPECT_EQ(copy.powerOfZVariable, 1);
    EXPECT_EQ(copy.powerOfNVariable, 2);
    source.zConstants.clear();
    EXPECT_EQ(copy.zConstants.size(), 1U) << "lists are copied as values";
}

TEST(Digit, LatexText) {
    const auto pi = NaturalConstant::pi();
    const auto e = NaturalConstant::e();
    struct Case {
        const char* name;
        Digit digit;
        std::string unit;
        std::optional<bool> bracketMode;
        bool keepSign;
        int digits;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"fraction", makeDigit(3, 4), "", false, false, 10, "\\frac{3}{4}"},
        {"negative fraction", makeDigit(-3, 4), "", false, false, 10, "-\\frac{3}{4}"},
        {"negative bracketed when absent", makeDigit(-3, 4), "", std::nullopt, false, 10,
         "\\left(-\\frac{3}{4}\\right)"},
        {"negative denominator", makeDigit(3, -4), "", false, false, 10, "-\\frac{3}{4}"},
        {"keep sign", makeDigit(3, -4), "", false, true, 10, "\\frac{3}{-4}"},
        {"constant after number", makeDigit(2, 1, {pi}), "", false, false, 10, "2\\pi"},
        {"constant replaces 1", makeDigit(1, 2, {pi}), "", false, false, 10, "\\frac{\\pi}{2}"},
        {"pi alone", makeDigit(1, 1, {pi}), "", false, false, 10, "\\pi"},
        {"minus pi", makeDigit(-1, 1, {pi}), "", false, false, 10, "-\\pi"},
        {"minus pi bracketed", makeDigit(-1, 1, {pi}), "", std::nullopt, false, 10,
         "\\left(-\\pi\\right)"},
        {"constant in denominator", makeDigit(1, 3, {}, {e}), "", false, false, 10, "\\frac{1}{3e}"},
        {"unit", makeDigit(2.5), "cm", false, false, 10, "2.5 cm"},
        {"unit after brackets", makeDigit(-2), "cm", std::nullopt, false, 10,
         "\\left(-2\\right) cm"},
        {"always bracket", makeDigit(2), "", true, false, 10, "\\left(2\\right)"},
        {"tiny keeps its digits", makeDigit(5e-11), "", false, false, 10, "5 \\cdot 10^{-11}"},
        {"tiny at two places", makeDigit(0.000042), "", false, false, 2, "4.2 \\cdot 10^{-5}"},
        {"zero", makeDigit(0), "", false, false, 10, "0"},
        {"zero keeping sign", makeDigit(0), "", false, true, 10, "0"},
        {"huge with a power of ten", makeDigit(2e12), "", false, false, 10, "2 \\cdot 10^{12}"},
        {"huge negative", makeDigit(-2e12), "", false, true, 10, "-2 \\cdot 10^{12}"},
        {"huge denominator", makeDigit(1, 3e15), "", false, false, 10,
         "\\frac{1}{3 \\cdot 10^{15}}"},
        {"infinity", makeDigit(std::numeric_limits<double>::infinity()), "", false, false, 10,
         "\\infty"},
        {"no grouping", makeDigit(1234.5), "", false, false, 10, "1234.5"},
        {"fraction form ignores digits", makeDigit(1, 2), "", false, false, 0, "\\frac{1}{2}"},
        {"digits round the numerator", makeDigit(1.23456), "", false, false, 2, "1.23"},
        {"six significant denominator", makeDigit(1, 1234567), "", false, false, 10,
         "\\frac{1}{1234570}"},
        {"variable replaces 1", withVariable(makeDigit(1), "x"), "", false, false, 10, " x"},
        {"variable after number", withVariable(makeDigit(2), "x"), "", false, false, 10, "2  x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.digit.latexText(c.unit, c.bracketMode, c.keepSign, c.digits), c.expected)
            << c.name;
    }
}

TEST(Digit, VariableLatex) {
    Digit digit = makeDigit(1);
    digit.zVariable = "x";
    digit.powerOfZVariable = 2;
    EXPECT_EQ(digit.variableLatex(), " x^{2.0}");
    digit.nVariable = "y";
    digit.powerOfNVariable = 1;
    EXPECT_EQ(digit.variableLatex(), "\\frac{x^{2.0}}{y}");
    digit.zVariable = "";
    EXPECT_EQ(digit.variableLatex(), "\\frac{1}{y}");
    digit.powerOfNVariable = 0.5;
    EXPECT_EQ(digit.variableLatex(), "\\frac{1}{y^{0.5}}");
}

}  // namespace
}  // namespace tavo
