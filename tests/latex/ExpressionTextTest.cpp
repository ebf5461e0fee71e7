/*
 * Checks the static text helpers of TavoFormulaCalculation on their own, without an evaluation
 * around them. replaceWholeWord returns a new text, while normalizeExpression and
 * replaceFirstOccurrence change theirs in place and report success as a bool. Two of them lean on
 * each other: a replacement puts a plus in front of the new text, and normalizing drops it again
 * where it is not needed.
 */
#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

TEST(ExpressionText, ReplacesWholeWordsOnly) {
    struct Case {
        const char* text;
        const char* key;
        const char* newText;
        const char* expected;
    };
    // Letters, digits and the underscore make up a word, so putting in a leaves alpha, h_a and
    // even the a in \frac alone. An empty key matches nothing and returns the text unchanged.
    const std::vector<Case> cases{
        {"a\\cdot b", "a", "2", "2\\cdot b"},
        {"\\frac{a}{2}", "a", "3", "\\frac{3}{2}"},
        {"alpha+h_a+a", "a", "1", "alpha+h_a+1"},
        {"h_a\\cdot a", "h_a", "5", "5\\cdot a"},
        {"2a+a2+a", "a", "1", "2a+a2+1"},  // digits are word characters
        {"aa a", "a", "1", "aa 1"},
        {"a", "a", "\\$1{}", "\\$1{}"},  // inserted literally
        {"§a", "a", "1", "§1"},          // a § already in the text stays
        {"a+b", "", "1", "a+b"},
        {"", "a", "1", ""},
    };
    for (const auto& [text, key, newText, expected] : cases) {
        EXPECT_EQ(TavoFormulaCalculation::replaceWholeWord(text, key, newText), expected)
            << text << " / " << key;
    }
}

TEST(ExpressionText, NormalizesInTheFixedOrder) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;  // absent: nothing left to evaluate
    };
    // What counts is the last piece between equals signs that is not empty: x=1=2 keeps 2, and a==
    // keeps a. Where a bracket follows ) or }, a * is put in, so the two factors are multiplied
    // later.
    const std::vector<Case> cases{
        {"c = a + b", "a+b"},
        {"x=1=2", "2"},
        {"a==", "a"},
        {"", std::nullopt},
        {"=", std::nullopt},
        {"===", std::nullopt},
        {"1,000", "1000"},
        {"30^{\\circ}", "30"},
        {"5G rad", "5"},  // spaces go first, so "G rad" becomes "Grad"
        {"2\\pi", "23.141592653589793"},
        {"2\\cdot+3", "2*3"},  // \cdot becomes * before "*+" is dropped
        {"1---3", "1+-3"},     // one pass shrinks a sign run by one step
        {"1+-+2", "1-2"},
        {"-+5", "-5"},
        {"++5", "5"},
        {"\\left(+2\\right)(3)", "(2)*(3)"},
        {"\\frac{1}{2}(3)", "\\frac{1}{2}*(3)"},
        {"{+2}[+3]", "{2}[3]"},
    };
    for (const auto& [text, expected] : cases) {
        std::string normalized = text;
        const bool kept = TavoFormulaCalculation::normalizeExpression(normalized);
        // The ASSERT ends the whole test on a mismatch, and so keeps the dereference of expected
        // below valid. When nothing is kept, the text left behind is not checked.
        ASSERT_EQ(kept, expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(normalized, *expected) << text;
        }
    }
}

TEST(ExpressionText, InfinityBecomesTheDigitsOfTheLargestDouble) {
    std::string text = "-\\infty";
    ASSERT_TRUE(TavoFormulaCalculation::normalizeExpression(text));
    // The largest double has 309 digits before its point; the minus sign makes 310.
    EXPECT_EQ(text.size(), 310U);
    EXPECT_EQ(text.substr(0, 20), "-1797693134862315708");
    EXPECT_EQ(text.find_first_not_of("0123456789", 1), std::string::npos);
}

TEST(ExpressionText, RecognisesNumbersByTheCLocaleRules) {
    struct Case {
        const char* text;
        bool isNumber;
    };
    // The whole text has to be the number: 1e is refused although a number starts it, and so is a
    // leading space, which strtod would skip. 1e400 passes although it is too large for a double,
    // since only the form counts.
    const std::vector<Case> cases{
        {"1", true},    {"-1.5", true},   {"+2", true},    {".5", true},     {"5.", true},
        {"1e5", true},  {"1E-5", true},   {"1e400", true}, {"inf", true},    {"-Infinity", true},
        {"nan", true},  {"0x1p3", true},  {"0x.8", true},  {"", false},      {" 1", false},
        {"\t1", false}, {"\n1", false},   {"1 ", false},   {"1e", false},    {"1e+", false},
        {"--1", false}, {"+-1", false},   {"- 1", false},  {"1.2.3", false}, {".", false},
        {"-", false},   {"0x", false},    {"0x-1", false}, {"1,5", false},   {"\\infty", false},
        {"(1)", false}, {"0xinf", false},
    };
    for (const auto& [text, isNumber] : cases) {
        EXPECT_EQ(TavoFormulaCalculation::isNumberText(text), isNumber) << '"' << text << '"';
    }
}

TEST(ExpressionText, ReplacesTheFirstOccurrenceWithAPlus) {
    // Only the 1+2 at the front is replaced; the second one stays. The new text 3 arrives as +3,
    // and a search that finds nothing leaves the text as it was.
    std::string text = "1+2+1+2";
    EXPECT_TRUE(TavoFormulaCalculation::replaceFirstOccurrence(text, "1+2", "3"));
    EXPECT_EQ(text, "+3+1+2");
    EXPECT_FALSE(TavoFormulaCalculation::replaceFirstOccurrence(text, "5", "3"));
    EXPECT_EQ(text, "+3+1+2");
}

}  // namespace
}  // namespace tavo
