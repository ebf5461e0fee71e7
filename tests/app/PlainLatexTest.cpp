#include "core/PlainLatex.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavo
