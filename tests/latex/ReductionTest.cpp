/*
 * Runs single reduction steps of TavoFormulaCalculation on a text and checks both the returned
 * bool and the text afterwards. A step that succeeds replaces one occurrence by its value with a
 * plus in front; one that cannot work yet returns false and leaves the text alone, so that another
 * step can go first. No clean-up runs between a step and the check, which is why the expected
 * texts hold leading and doubled signs such as ++.
 */
#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavo {
namespace {

using Reduction = std::function<bool(const TavoFormulaCalculation&, std::string&)>;

// reduceOperator takes the operator as an extra argument and so does not fit Reduction by itself.
// The lambda keeps its own copy of op, which stays valid after this function returns.
Reduction operatorReduction(char op) {
    return [op](const TavoFormulaCalculation& calculation, std::string& text) {
        return calculation.reduceOperator(text, op);
    };
}

struct Case {
    const char* name;
    Reduction reduce;
    const char* text;
    const char* expected;  // the text afterwards; unchanged when nothing was reduced
    bool reduced;
};

void runCases(const std::vector<Case>& cases) {
    const TavoFormulaCalculation calculation;
    for (const auto& [name, reduce, before, expected, reduced] : cases) {
        // The steps edit their argument in place, so each case works on a copy and the messages
        // can still show the text from before.
        std::string text = before;
        EXPECT_EQ(reduce(calculation, text), reduced) << name << ": " << before;
        EXPECT_EQ(text, expected) << name << ": " << before;
    }
}

TEST(Reduction, TrigonometricExactCasesAndDelimiters) {
    // std::function calls a pointer to a member function on its first argument, here the
    // calculation, so these steps need no lambda.
    const Reduction sin = &TavoFormulaCalculation::reduceSin;
    const Reduction cos = &TavoFormulaCalculation::reduceCos;
    const Reduction tan = &TavoFormulaCalculation::reduceTan;
    const Reduction arcsin = &TavoFormulaCalculation::reduceArcsin;
    const Reduction arccos = &TavoFormulaCalculation::reduceArccos;
    const Reduction arctan = &TavoFormulaCalculation::reduceArctan;
    // Angles are in degrees, and whole turns do not matter: 450 is 90 + 360 and gives 1. Negative
    // results come back in brackets, as in +(-1), which keeps the sign with the number if a power
    // follows. While \sin( stands anywhere in the text, the form with braces is not tried, so
    // \sin{30} waits even though \sin(a) cannot be reduced.
    runCases({
        {"sin", sin, "\\sin(30)", "+0.5", true},
        {"sin of a multiple of 180", sin, "\\sin(-540)", "+0", true},
        {"sin -90", sin, "\\sin(-90)", "+(-1)", true},
        {"sin 450", sin, "\\sin(450)", "+1", true},
        {"sin 270", sin, "\\sin(270)", "+(-1)", true},
        {"sin braces", sin, "\\sin{30}", "+0.5", true},
        {"parentheses win", sin, "\\sin{30}+\\sin(a)", "\\sin{30}+\\sin(a)", false},
        {"later occurrence", sin, "\\sin(a)+\\sin(90)", "\\sin(a)++1", true},
        {"not inside arcsin", sin, "\\arcsin(1)", "\\arcsin(1)", false},
        {"cos 270", cos, "\\cos(270)", "+0", true},
        {"cos -180", cos, "\\cos(-180)", "+(-1)", true},
        {"cos 720", cos, "\\cos(720)", "+1", true},
        {"cos 60", cos, "\\cos(60)", "+0.5", true},
        {"tan 45", tan, "\\tan(45)", "+1", true},
        {"tan 180", tan, "\\tan(180)", "+0", true},
        {"tan -90", tan, "\\tan(-90)", "+\\infty", true},
        {"tan 270", tan, "\\tan(270)", "+\\infty", true},
        {"arcsin", arcsin, "\\arcsin(0.5)", "+30", true},
        {"arcsin out of range", arcsin, "\\arcsin(2)", "+NaN", true},
        {"arccos", arccos, "\\arccos(-1)", "+180", true},
        {"arctan", arctan, "\\arctan(-1)", "+(-45)", true},
        {"marker at the end", sin, "1+\\sin", "1+\\sin", false},
        {"open at the end", sin, "\\sin(", "\\sin(", false},
        {"unclosed", sin, "\\sin(30", "\\sin(30", false},
        {"target not in the text", sin, "\\sin())30)", "\\sin())30)", false},
    });
}

TEST(Reduction, BracketsAndPowers) {
    const Reduction brackets = &TavoFormulaCalculation::reduceBrackets;
    const Reduction power = &TavoFormulaCalculation::reducePower;
    // A negative number in front of a power keeps its brackets, because (-3)^{2} is 9 but -3^{2}
    // would be read as -(3^{2}). Elsewhere (-0.5) becomes +-0.5 without new brackets; with them,
    // clean-up would hand this step the same pair again. Nested powers go from the inside out:
    // 2^{3^{2}} becomes 2^{+9}. Large results are written in plain digits, so no exponent with a
    // sign of its own gets into the text.
    runCases({
        {"number", brackets, "(2)", "+2", true},
        {"negative number kept as written", brackets, "(-0.5)", "+-0.5", true},
        {"inner first", brackets, "((2))", "(+2)", true},
        {"after a number", brackets, "2(3)", "2+3", true},
        {"left for the power", brackets, "(-3)^{2}", "(-3)^{2}", false},
        {"next pair", brackets, "(-3)^{2}+(4)", "(-3)^{2}++4", true},
        {"expression inside", brackets, "(1+2)", "(1+2)", false},
        {"piece before the first (", brackets, "5)+(3)", "5)++3", true},
        {"unbalanced", brackets, "(1", "(1", false},
        {"bracketed negative base", power, "(-3)^{2}", "+9", true},
        {"sign stays outside", power, "-3^{2}", "-+9", true},
        {"inner exponent first", power, "2^{3^{2}}", "2^{+9}", true},
        {"negative exponent", power, "2^{-1}", "+0.5", true},
        {"root as exponent", power, "2^{0.5}", "+1.414213562373", true},
        {"later occurrence", power, "2^{a}+3^{2}", "2^{a}++9", true},
        {"no braces", power, "2^3", "2^3", false},
        {"no base", power, "^{2}", "^{2}", false},
        {"bracket without (", power, "1-2)^{2}", "1-2)^{2}", false},
        {"expression in brackets", power, "(1-2)^{2}", "(1-2)^{2}", false},
        {"exponent unclosed", power, "2^{", "2^{", false},
        {"beyond 10^12 in plain digits", power, "10^{13}", "+10000000000000", true},
        {"overflow", power, "10^{400}", "+\\infty", true},
        {"underflow", power, "10^{-400}", "+0", true},
    });
}

TEST(Reduction, OperatorsAndTheirNeighbours) {
    const Reduction times = operatorReduction('*');
    const Reduction plus = operatorReduction('+');
    const Reduction minus = operatorReduction('-');
    // Plus waits while a * touches one of its operands, or 2+3*4 would become 5*4. It does not
    // wait for a power: 1+2^{a} turns into 3^{a}, so powers have to be reduced before sums. Minus
    // takes the leftmost pair, since 10-2-3 is 8-3 and not 10-(-1). A minus in front of the left
    // operand belongs to it, but a plus does not and stays behind, as in 1++6.
    runCases({
        {"times negative", times, "3*-2", "+(-6)", true},
        {"times keeps the left sign", times, "-3*2", "+(-6)", true},
        {"plus waits for times on the left", plus, "2*3+4", "2*3+4", false},
        {"plus waits for times on the right", plus, "2+3*4", "2+3*4", false},
        {"minus left to right", minus, "10-2-3", "+8-3", true},
        {"leading sign joins", minus, "-2-3", "+(-5)", true},
        {"plus after a sign", plus, "-2+3", "+1", true},
        {"plus takes a base", plus, "1+2^{a}", "+3^{a}", true},
        {"plus behind +", plus, "1+2+3", "+3+3", true},
        {"left plus is not an operand sign", times, "1+2*3", "1++6", true},
        {"not a number", plus, "1.2.3+1", "1.2.3+1", false},
        {"operator at the end", plus, "1+", "1+", false},
        {"operator at the start", plus, "+1", "+1", false},
        {"beyond 10^12", times, "1000000*2000000", "+2000000000000", true},
        {"at 10^12", times, "1000000*1000000", "+1000000000000", true},
        {"below 1e-10", times, "0.00001*0.000001", "+0.00000000001", true},
        {"at 1e-10", times, "0.00001*0.00001", "+0.0000000001", true},
        {"twelve significant digits below 0.1", times, "0.0000123456789012345*1",
         "+0.0000123456789012", true},

        {"twelve places", times, "0.1234567890125*1", "+0.123456789012", true},
    });
}

TEST(Reduction, RootsAndFractions) {
    const Reduction sqrt = &TavoFormulaCalculation::reduceSqrt;
    const Reduction frac = &TavoFormulaCalculation::reduceFrac;
    // Roots and fractions need plain numbers in their groups, so \sqrt{\frac{1}{4}} stays until
    // the fraction has become 0.25. A negative radicand gives NaN, the cube root of -8 included.
    // Division by zero keeps the sign of the numerator, and 0 by 0 is NaN. Results from 0.1 up
    // keep twelve decimal places, as 2/3 shows; smaller ones keep twelve significant digits, so
    // 1/30000 has twelve threes behind its zeros.
    runCases({
        {"square root", sqrt, "\\sqrt{16}", "+4", true},
        {"cube root", sqrt, "\\sqrt[3]{27}", "+3", true},
        {"odd root of a negative", sqrt, "\\sqrt[3]{-8}", "+NaN", true},
        {"negative radicand", sqrt, "\\sqrt{-4}", "+NaN", true},
        {"waits for the fraction", sqrt, "\\sqrt{\\frac{1}{4}}", "\\sqrt{\\frac{1}{4}}", false},
        {"index without radicand", sqrt, "\\sqrt[3]", "\\sqrt[3]", false},
        {"marker at the end", sqrt, "\\sqrt", "\\sqrt", false},
        {"later occurrence", sqrt, "\\sqrt{a}+\\sqrt{9}", "\\sqrt{a}++3", true},
        {"fraction", frac, "\\frac{1}{4}", "+0.25", true},
        {"twelve places", frac, "\\frac{2}{3}", "+0.666666666667", true},
        {"by zero", frac, "\\frac{1}{0}", "+\\infty", true},
        {"negative by zero", frac, "\\frac{-1}{0}", "+-\\infty", true},
        {"zero by zero", frac, "\\frac{0}{0}", "+NaN", true},
        {"tiny", frac, "\\frac{1}{10000000000000}", "+0.0000000000001", true},
        {"twelve significant digits", frac, "\\frac{1}{30000}", "+0.0000333333333333", true},
        {"inner first", frac, "\\frac{1}{\\frac{1}{2}}", "\\frac{1}{+0.5}", true},
        {"no second group", frac, "\\frac{1}", "\\frac{1}", false},
        {"second group unclosed", frac, "\\frac{1}{2", "\\frac{1}{2", false},
        {"marker at the end", frac, "\\frac{", "\\frac{", false},
    });
}

}  // namespace
}  // namespace tavo
