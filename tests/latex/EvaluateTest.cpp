/*
 * Sends whole formulas through TavoFormulaCalculation::evaluate and compares the number that comes
 * back, or the lack of one. The tests but the last are tables: expectResult tells apart no result,
 * NaN and an exact double. The text passes through putting in of values, clean-up and repeated
 * reductions, so a step that changes shows up as a wrong number. The last test reads the log
 * instead and pins the text of each cycle.
 */
#include "latex/TavoFormulaCalculation.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

// An overflow inside the calculation comes back as this value, not as infinity: \tan(90) is
// reduced to \infty, and clean-up turns that into the digits of the largest double. The text 1e400
// is a number already and does give infinity.
constexpr double kLargest = std::numeric_limits<double>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// With type Equation, names found in values are put in for their words. With the default empty
// values a name such as a stays in the text, and the case ends without a result.
std::optional<double> evaluateText(std::string_view latex, const FormulaValues& values = {}) {
    return TavoFormulaCalculation().evaluate("Equation", {}, latex, values);
}

// Expected results are compared exactly: the 12-place writing makes them exact decimals.
void expectResult(std::string_view latex, std::optional<double> actual,
                  std::optional<double> expected) {
    // ASSERT leaves this helper only, so the loops in the tests go on to their next case. It also
    // guards the dereferences below: past it, both optionals hold a value or neither does.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << latex;
    if (!expected) {
        return;
    }
    // NaN is unequal to itself, so EXPECT_EQ would fail even on the right answer.
    if (std::isnan(*expected)) {
        EXPECT_TRUE(std::isnan(*actual)) << latex << " gave " << *actual;
    } else {
        EXPECT_EQ(*actual, *expected) << latex;
    }
}

// An absent expected value means the text never came down to a number; kNaN is a result that
// exists.
struct Case {
    const char* latex;
    std::optional<double> expected;
};

TEST(Evaluate, PrecedenceAndSigns) {
    // -3^{2} gives -9 because the power takes 3 alone as its base and the sign stays in front;
    // brackets make the sign part of the base. 2(3) becomes 2+3, while (2)(3) gets a * between its
    // brackets during clean-up.
    const std::vector<Case> cases{
        {"2+3\\cdot4", 14},
        {"10-2-3", 5},
        {"8-2-1", 5},
        {"2\\cdot3+4", 10},
        {"3\\cdot-2", -6},
        {"2\\cdot3^{2}", 18},
        {"2^{3^{2}}", 512},
        {"-3^{2}", -9},
        {"(-3)^{2}", 9},
        {"2^{-1}", 0.5},
        {"2^{0.5}", 1.414213562373},
        {"2(3)", 5},  // no implicit multiplication: the bracket's number is added
        {"(2)(3)", 6},
        {"(2)", 2},
        {"(-0.5)", -0.5},
        {"---3", -3},
        {"2--3", 5},
        {"-2-3", -5},
        {"1,000", 1000},
        {"30^{\\circ}", 30},
        {"c = 2 + 3", 5},
        {"\\left(1+2\\right)\\cdot3", 9},
        {"0.1234567890123456", 0.1234567890123456},  // a number alone keeps all its digits
        {"2\\pi", 23.141592653589793},  // no implicit multiplication: the digits run together
    };
    for (const auto& [latex, expected] : cases) {
        expectResult(latex, evaluateText(latex), expected);
    }
}

TEST(Evaluate, FunctionsRootsAndFractions) {
    const std::vector<Case> cases{
        {"\\sin(30)", 0.5},
        {"\\sin(180)", 0},
        {"\\sin(-90)", -1},
        {"\\cos(90)", 0},
        {"\\cos(-180)", -1},
        {"\\cos(270)", 0},
        {"\\cos(60)", 0.5},
        {"\\tan(45)", 1},
        {"\\tan(90)", kLargest},
        {"\\tan(-90)", kLargest},
        {"\\arcsin(0.5)", 30},
        {"\\arccos(0.5)", 60},
        {"\\arctan(1)", 45},
        {"\\arcsin(2)", kNaN},
        {"\\sin{30}", 0.5},
        {"\\sin(\\frac{1}{2})", 0.00872653549837},  // twelve significant digits
        {"\\sin{30}+\\sin(30)", 1},
        {"\\sqrt{16}", 4},
        {"\\sqrt{2}", 1.414213562373},
        {"\\sqrt[3]{27}", 3},
        {"\\sqrt[3]{-8}", kNaN},
        {"\\sqrt{-4}", kNaN},
        {"\\sqrt{\\frac{1}{4}}", 0.5},
        {"\\frac{1}{3}", 0.333333333333},
        {"\\frac{1}{4}", 0.25},
        {"\\frac{1}{\\frac{1}{2}}", 2},
        {"\\frac{1}{0}", kLargest},
        {"\\frac{-1}{0}", -kLargest},
        {"\\frac{0}{0}", kNaN},
        {"\\frac{1}{10000000000000}", 1e-13},
        {"1000000\\cdot2000000", 2e12},
        {"10^{200}\\cdot10^{100}", 1e300},
        {"\\frac{1}{10^{300}}", 1e-300},
        {"10^{200}\\cdot10^{200}", kLargest},
        {"\\infty", kLargest},
        {"\\infty+1", kLargest},
        {"-\\infty", -kLargest},
    };
    for (const auto& [latex, expected] : cases) {
        expectResult(latex, evaluateText(latex), expected);
    }
}

TEST(Evaluate, MalformedTextEndsWithoutResult) {
    // Text that is no number and that no step can reduce further ends with nullopt: 5)+(3) loses
    // its bracket pair, becomes 5)+3 and stops there.
    const std::vector<Case> cases{
        {"", std::nullopt},
        {"=", std::nullopt},
        {"==", std::nullopt},
        {"a+1", std::nullopt},
        {"2^3", std::nullopt},
        {"\\frac{1}{2", std::nullopt},
        {"\\frac{1}", std::nullopt},
        {"\\frac{", std::nullopt},
        {"\\sqrt[3]", std::nullopt},
        {"\\sqrt", std::nullopt},
        {"\\sin(", std::nullopt},
        {"\\sin(30", std::nullopt},
        {"\\sin())30)", std::nullopt},
        {"(1+2", std::nullopt},
        {"1+2)", std::nullopt},
        {"5)+(3)", std::nullopt},
        {"1e5", 100000},
        {" 5", 5},
        {"+", std::nullopt},
        {"nan", kNaN},
        {"banana", kNaN},  // any "nan" in the text counts, also inside a word
        {"1e400", std::numeric_limits<double>::infinity()},
        {"1e-400", 0},
        // A sign run shrinks by one clean-up pass per cycle, and only reductions make cycles.
        {"----5", 5},
        {"-------------------------------------------------5", std::nullopt},
        {"2\\cdot3+1---3", 4},
        // Tiny results keep twelve significant digits.
        {"\\sin(\\sin(\\sin(\\sin(\\sin(\\sin(\\sin(\\sin(90))))))))", 4.93309543392e-13},
        {"\\sqrt{\\sqrt{\\sqrt{\\sqrt{\\sqrt{65536}}}}}", 1.414213562373},
        {"\\frac{NaN}{2}", kNaN},
    };
    for (const auto& [latex, expected] : cases) {
        expectResult(latex, evaluateText(latex), expected);
    }
}

TEST(Evaluate, PutsValuesInByType) {
    const FormulaValues values{{"a", 2}, {"b", 3}, {"h_a", 10}, {"alpha", 30}, {"x", 100}};
    struct TypedCase {
        const char* type;
        std::vector<std::string> given;
        const char* latex;
        std::optional<double> expected;
    };
    // A Relation puts the value of its given name in for x, so x+1 with b given is 3+1, and the
    // entry of 100 for x is not used. With no given name, or one without a value such as c, x
    // stays and there is no result.
    const std::vector<TypedCase> cases{
        {"Equation", {}, "c=a+b", 5},
        {"Equation", {}, "c=a+d", std::nullopt},
        {"Equation", {}, "h_a+a", 12},
        {"Equation", {}, "\\sin(alpha)\\cdot a", 1},
        {"Equation", {}, "\\frac{a}{b}", 0.666666666667},
        {"Relation", {"b"}, "x+1", 4},
        {"Relation", {"b"}, "a+x", std::nullopt},  // only x is put in
        {"Relation", {}, "x", std::nullopt},
        {"Relation", {"c"}, "x", std::nullopt},
        {"none", {}, "a+1", std::nullopt},
        {"none", {}, "1+1", 2},
    };
    for (const auto& [type, given, latex, expected] : cases) {
        expectResult(latex, TavoFormulaCalculation().evaluate(type, given, latex, values),
                     expected);
    }
}

TEST(Evaluate, PutsSpecialValuesIn) {
    const FormulaValues values{{"big", std::numeric_limits<double>::infinity()},
                               {"tiny", 1e-300},
                               {"minus", -2},
                               {"none", kNaN}};
    const std::vector<Case> cases{
        {"big", kLargest},  {"tiny", 1e-300},
        {"minus^{2}", -4},  // a negative value put in before a power is not bracketed
        {"(minus)^{2}", 4}, {"none+1", kNaN},
    };
    for (const auto& [latex, expected] : cases) {
        expectResult(latex, evaluateText(latex, values), expected);
    }
}

TEST(Evaluate, LogsTheTextOfEveryCycle) {
    const ScopedLogCapture capture;
    evaluateText("c=\\frac{1}{4}+(2)");
    // Each line is the text after clean-up, with one reduction between lines. The c= is gone from
    // the start; (2) becomes +2, whose doubled plus is cleaned away; the fraction becomes +0.25
    // and loses its leading plus; 0.25+2 then gives 2.25, which is logged too.
    const std::vector<std::string> expected{"\\frac{1}{4}+(2)", "\\frac{1}{4}+2", "0.25+2", "2.25"};
    EXPECT_EQ(capture.lines(), expected);
}

}  // namespace
}  // namespace tavo
