/*
 * Checks the shared builder of solution steps and the static functions that shape its LaTeX. Steps
 * are appended in order, a message goes to the front, and reset() clears both the list and the
 * counter. numberLatex() writes a number with its constants, variable and unit, normalizeLatex()
 * tidies signs, brackets and spaces until nothing changes, and wrapLatex() breaks a list into
 * lines. These three are called without the shared object, so their tests are tables of input and
 * expected text.
 */
#include "core/TavoStringOutput.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tavo {
namespace {

TEST(TavoStringOutput, StepsAreAppendedAndMessagesPutFirst) {
    TavoStringOutput& output = TavoStringOutput::shared();
    // The object is shared by the whole process and may still hold steps from another test.
    output.reset();
    output.appendStep("Your Input", "a = 3");
    output.appendStep("", "b = 4");
    output.appendStep("Finished", "c = 5");
    output.insertMessageStep("Attention", "Implausible results");
    ASSERT_EQ(output.solutionSteps.size(), 4U);
    EXPECT_EQ(output.solutionSteps[0], SolutionStep::message("Attention", "Implausible results"));
    EXPECT_EQ(output.solutionSteps[1], SolutionStep::formula("Your Input", "a = 3"));
    // The two kinds of step differ in one key, "messageString" or "latexString", and an empty
    // title is written all the same. The keys appear in alphabetical order because the JSON
    // library sorts them.
    EXPECT_EQ(toJson(output.solutionSteps[0]).dump(),
              R"({"messageString":"Implausible results","title":"Attention"})");
    EXPECT_EQ(toJson(output.solutionSteps[2]).dump(), R"({"latexString":"b = 4","title":""})");

    output.solutionStepCounter = 3;
    output.reset();
    EXPECT_TRUE(output.solutionSteps.empty());
    EXPECT_EQ(output.solutionStepCounter, 0);
}

TEST(TavoStringOutput, NumberLatex) {
    const NaturalConstants pi{NaturalConstant::pi()};
    // The two flags change the form of ordinary numbers. With showInfinity, 2e12 becomes a power
    // of ten, and without it the digits are written out. Negative numbers get parentheses unless
    // keepNegativeBare is set, but minus infinity has none in either case. A factor of 1 is
    // dropped before a constant or variable; only the bare -1 before a constant keeps its digit,
    // as "-1\pi".
    struct Case {
        double x;
        NaturalConstants constants;
        std::string variable;
        std::string unit;
        int digits;
        bool showInfinity;
        bool keepNegativeBare;
        std::string expected;
    };
    // Powers of ten start at 1e12: 999999999999.5 is still written out. Rounding the leading
    // number can carry: 9.996e15 with 2 digits would be 10 · 10^15 and becomes 1 · 10^16. For
    // small values the digits asked for matter: 0.00004 with 2 digits would vanish and is shown as
    // a power, while 5 digits are enough to write it plainly.
    const std::vector<Case> cases{
        {-2, {}, "", "", 10, true, false, "(-2)"},
        {-2, {}, "", "", 10, true, true, "-2"},
        {-1, pi, "", "", 10, true, false, "(-\\pi)"},
        {-1, pi, "", "", 10, true, true, "-1\\pi"},
        {-3, pi, "", "", 10, true, false, "(-3\\pi)"},
        {1, pi, "", "", 10, true, false, "\\pi"},
        {2, pi, "", "", 10, true, false, "2\\pi"},
        // Shown values keep their digits at every size; plain texts cut off below 1e-10.
        {5e-11, pi, "x", "cm", 10, true, false, "5 \\cdot 10^{-11}\\pi x cm"},
        {-5e-11, {}, "", "", 10, false, true, "0"},
        {0, {}, "", "", 10, true, false, "0"},
        {2e12, {}, "", "", 10, true, false, "2 \\cdot 10^{12}"},
        {-2e12, {}, "", "", 10, true, false, "(-2 \\cdot 10^{12})"},
        {-2e12, {}, "", "", 10, true, true, "-2 \\cdot 10^{12}"},
        {2e12, {}, "", "", 0, false, false, "2000000000000"},
        {999999999999.5, {}, "", "", 2, true, false, "999999999999.5"},
        {9.996e15, {}, "", "", 2, true, false, "1 \\cdot 10^{16}"},
        {7.0710678e17, {}, "", "", 2, true, false, "7.07 \\cdot 10^{17}"},
        {0.01, {}, "", "", 2, true, false, "0.01"},
        {0.004, {}, "", "", 2, true, false, "0"},  // few places asked for, not very small
        {0.00004, {}, "", "", 2, true, false, "4 \\cdot 10^{-5}"},
        {0.00004, {}, "", "", 5, true, false, "0.00004"},
        {3.14159e-6, {}, "", "", 2, true, false, "3.14 \\cdot 10^{-6}"},
        {0.4, {}, "", "", 0, true, false, "0"},
        {1.5e-300, {}, "", "", 10, true, false, "1.5 \\cdot 10^{-300}"},
        {std::numeric_limits<double>::infinity(), {}, "", "", 10, true, false, "\\infty"},
        {-std::numeric_limits<double>::infinity(), {}, "", "", 10, true, false, "-\\infty"},
        {1.23456789012345, {}, "", "", 12, true, false, "1.234567890123"},
        {1, {}, "x", "", 10, true, false, "x"},
        {-1, {}, "x", "", 10, true, true, "-x"},
        {2.5, {}, "x", "m", 10, true, false, "2.5 x m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TavoStringOutput::numberLatex(c.x, c.constants, c.variable, c.unit, c.digits,
                                                c.showInfinity, c.keepNegativeBare),
                  c.expected)
            << c.x;
    }
}

TEST(TavoStringOutput, NormalizeLatex) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Some cases need more than one pass. In "2 * (a+-b)" the star becomes "\cdot " and the space
    // behind it stays, which makes two spaces; the next pass reduces them to one. A factor 1
    // before x is dropped, and a term 0x goes together with its space, so "2 0x + 1" becomes "2 +
    // 1".
    const std::vector<Case> cases{
        {"2 * (a+-b)", "2 \\cdot \\left(a-b\\right)"},
        {"x^{2.0}", "x^{2}"},
        {"a = 5.0", "a = 5"},
        {"1.05", "1.05"},
        {"1.05 + 2.0 + 3.0", "1.05 + 2.0 + 3"},  // the first ".0" is followed by a digit
        {"2.0 + 3.0", "2 + 3"},                     // one ".0" per pass until none is left
        {"II) a = 3", "II) a = 3"},
        {"I) b = \\left(2\\right)", "I) b = \\left(2\\right)"},
        {"a (II)", "a \\left(II\\right)"},
        {" \t a  =   b \t", "a = b"},
        {"a - -b", "a +b"},
        {"a --b", "a +b"},
        {"a = +b", "a =b"},
        {"5. a", "5 a"},
        {"\\left(x\\right)", "\\left(x\\right)"},
        {"\\color{red}{x}", "\\;\\color{red}{x}"},
        {"a \\quad b", "a \\quad  b"},
        {"c = 1.0\\quad", "c = 1\\quad "},
        {"y = 2 1x", "y = 2x"},
        {"y = 2 0x + 1", "y = 2 + 1"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(TavoStringOutput::normalizeLatex(input), expected) << input;
    }
}

TEST(TavoStringOutput, NormalizeLatexReachesAFixedPoint) {
    // No text here contains "\color". Its "\;" is added once per call, so a second call would add
    // another and the result would not stay the same.
    for (const char* text : {"2 * (a+-b)", "II) x^{2.0} + (1.0)", "a \\quad b", "- - + + x"}) {
        const std::string once = TavoStringOutput::normalizeLatex(text);
        EXPECT_EQ(TavoStringOutput::normalizeLatex(once), once) << text;
    }
}

TEST(TavoStringOutput, WrapLatex) {
    struct Case {
        const char* text;
        int limit;
        const char* expected;
    };
    // Blanks are removed and lines break only between pieces. With limit 10 the third row fits a
    // count without commas: 5 after alpha, 9 after beta and 14 after gamma, so the break comes
    // before h_a. With commas, beta would already have reached 11. A piece longer than the limit
    // is kept whole, and no break follows the last one.
    const std::vector<Case> cases{
        {"a, b, c", 20, "a,b,c"},
        {"", 20, ""},
        {"  a   b  ", 20, "ab"},
        {"alpha, beta, gamma, h_a", 10, "alpha,beta,gamma,\\\\h_a"},
        {"abc def ghi", 2, "abc\\\\def\\\\ghi"},
        {"ab cd", 4, "abcd"},  // a line is broken only once it holds more than the limit
    };
    for (const auto& [text, limit, expected] : cases) {
        EXPECT_EQ(TavoStringOutput::wrapLatex(text, limit), expected) << text;
    }
}

}  // namespace
}  // namespace tavo
