#include "core/PlainLatex.hpp"

#include "core/TavoStringOutput.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {
namespace {

TEST(PlainLatex, ReadsLikeMathInATerminal) {
    struct Case {
        const char* latex;
        const char* text;
    };
    const std::vector<Case> cases{
        {"\\frac{3}{4}", "3/4"},
        {"\\frac{a+b}{2\\cdot c}", "(a+b)/(2· c)"},
        {"\\sqrt{a^{2}+b^{2}}", "√(a²+b²)"},
        {"\\sqrt[3]{8}", "³√(8)"},
        {"\\alpha = 90 ^{\\circ}", "α = 90 °"},
        {"x^{n+1}", "x^(n+1)"},
        {"h_{a} \\approx 6.93 \\text{m}", "h_a ≈ 6.93 m"},
        {"\\left(-\\frac{1}{2}\\right)", "(-1/2)"},
        {"a \\\\ b", "a \n b"},
        {"\\;\\color{red}{x}", " x"},
        {"\\unknown{y}", "unknowny"},
        {"{", ""},
        {"}\\", ""},
        {"\\frac{1}", "1/"},
        {"\\sqrt[3", "³√()"},
        // Parts converted apart inside parts written straight on.
        {"\\frac{a^{2}}{\\sqrt{b}}", "a²/(√(b))"},
        {"{x^{-1}_{\\text{m}}}", "x⁻¹_m"},
        {"\\sqrt[n]{x}^{\\circ}", "^n√(x)°"},
    };
    for (const auto& [latex, text] : cases) {
        EXPECT_EQ(plainLatex(latex), text) << latex;
    }
}

// The terminal's step text in one walk, against converting the cleaned-up LaTeX; appended after
// what the string already holds, also where the walk hands over to the clean-up.
std::string stepTextAfterPrefix(std::string_view latex) {
    std::string out = "prefix|";
    appendPlainStepText(out, latex);
    return out;
}

std::string cleanedUpAfterPrefix(std::string_view latex) {
    return "prefix|" + plainLatex(TavoStringOutput::normalizeLatex(std::string(latex)));
}

TEST(PlainStepText, DerivedStepsAsTheirCleanedUpLatex) {
    const std::vector<std::string_view> texts{
        "",
        " \t ",
        "a = 5 \\text{m}\n",
        "\\alpha,\\beta,\\gamma,h_a,h_b,h_c,U,\\\\A",
        "\\alpha = \\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c}) \\\\  \\ldots =  "
        "\\arccos(\\frac{(8 \\text{m})^{2}+(7 \\text{m})^{2}-(5 \\text{m})^{2}}{2\\cdot 8 "
        "\\text{m}\\cdot 7 \\text{m}}) \\approx 38.21 ^{\\circ}",
        "A = \\frac{\\sqrt{\\left(a+b+c\\right)\\cdot \\left(b+c-a\\right)}}{4} \\approx 17.32 "
        "\\text{m}^{2}",
        "\\gamma = 180-\\alpha-\\beta \\\\  \\ldots =  180-38.21 ^{\\circ} = 60 ^{\\circ}",
        // Rewrites only the clean-up makes: the walk hands these over.
        "a = 2.0 \\quad b = 1.05",
        "x.0",
        "1.05 + 2.0",
        "a.0 + b",
        "a  -  - b + + c",
        "y = 2  1x + 0 0x",
        "a =  +b * c",
        "II) x",
        "\\color{red} a",
        "a . b",
        "\\(x\\)",
        "\\left\\left(a\\right\\right)",
        // Brackets as arguments read differently once marked.
        "x^(2)",
        "\\frac(a)(b)",
        "\\sqrt(x)",
        "\\sqrt[(3)]{x}",
        "h_(a)",
        "\\text(m)",
        // Runs of spaces count as one everywhere, also after a backslash and inside a root's index.
        "\\  x  \\,  y",
        "\\sqrt[ 3  ]{ 8 }",
        "x^  2",
        "\\frac{ a  }{  b}",
    };
    for (const std::string_view text : texts) {
        EXPECT_EQ(stepTextAfterPrefix(text), cleanedUpAfterPrefix(text)) << text;
    }
}

// Shuffled pieces of step texts, among them every target of the clean-up's rewrites and every
// construct the conversion reads an argument for.
TEST(PlainStepText, ShuffledPiecesAsTheirCleanedUpLatex) {
    constexpr std::array<std::string_view, 34> kPieces{
        "(",      ")",  "\\left", "\\right", " ",       "  ",      "+",      "-",      "=",
        "*",      ".",  ".0",     "0",       "1",       "x",       " 1x",    "\\quad", "I",
        "\t",     "\\", "\\\\",   "\\color", "^",       "_",       "{",      "}",      "\\frac",
        "\\sqrt", "[",  "]",      "\\text",  "\\alpha", "\\cdot ", "\\circ",
    };
    std::mt19937 random(1216);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const size_t length = random() % 14;
        for (size_t piece = 0; piece < length; ++piece) {
            text += kPieces[random() % kPieces.size()];
        }
        ASSERT_EQ(stepTextAfterPrefix(text), cleanedUpAfterPrefix(text)) << text;
    }
}

}  // namespace
}  // namespace tavo
