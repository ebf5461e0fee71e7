/*
 * Feeds typed texts to processInputs() and parseKeyedInputs() and checks the digits, the refused
 * fields and the solution steps that come back. A request matches texts and tags by position, and
 * a refusal names the tags of the fields to mark. Accepted texts become a numerator z and a
 * denominator n, and processInputs() may then expand decimals, cancel, and explain each of these
 * as a step. Steps and the withFraction flag live in shared objects that outlast a manager, so the
 * fixture resets both, and tests that send several requests clear the steps in between where they
 * matter.
 */
#include "input/TavoInputManager.hpp"

#include "core/TavoStringOutput.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "numbers/TavoMathOperation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

class TavoInputManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TavoStringOutput::shared().reset();
        // Parsing a text with a slash sets this shared flag. Some tests expect it to be true
        // afterwards, and a value left over from an earlier test would let them pass without any
        // parsing.
        TavoMathOperation::shared().withFraction = false;
    }
    void TearDown() override { TavoMathOperation::shared().withFraction = false; }

    // One field "a" (tag 12) in formula mode.
    static InputRequest single(std::string text, bool showGivenValues = false) {
        InputRequest request;
        request.texts = {std::move(text)};
        request.tags = {12};
        request.inputFormat = {"a = %0"};
        request.showGivenValues = showGivenValues;
        request.formatMode = FormatMode::formula;
        return request;
    }
};

TEST_F(TavoInputManagerTest, ParsesTypedNumbers) {
    struct Case {
        const char* text;
        double z;
        double n;
        std::vector<std::string> constants;  // LaTeX of zConstants
        std::string variable;
    };
    // A missing number before a constant or variable counts as 1, so -π has z = -1. Fractions
    // arrive already cancelled: 1.5/2 becomes 15/20 and then 3/4, and 2π/4 becomes 1/2 with π kept
    // beside the numerator. In 2/π the constant belongs to the denominator, so zConstants stays
    // empty. A lone 2.5 keeps its decimal form.
    const std::vector<Case> cases{
        {"2π", 2, 1, {"\\pi"}, ""}, {"-π", -1, 1, {"\\pi"}, ""},  {"2e", 2, 1, {"e"}, ""},
        {"2x", 2, 1, {}, "x"},      {"-x", -1, 1, {}, "x"},       {"(3)/(4)", 3, 4, {}, ""},
        {"5.", 5, 1, {}, ""},       {".5", 0.5, 1, {}, ""},       {"+7", 7, 1, {}, ""},
        {"1.5/2", 3, 4, {}, ""},    {"3/-4", -3, 4, {}, ""},      {"6/8", 3, 4, {}, ""},
        {"2.5", 2.5, 1, {}, ""},    {"2π/4", 1, 2, {"\\pi"}, ""}, {"2/π", 2, 1, {}, ""},
        {"3α", 3, 1, {}, "α"},
    };
    for (const auto& c : cases) {
        TavoInputManager manager;
        const InputResult result = manager.processInputs(single(c.text));
        // The assertion ends the test before at(0) would reach into an absent result.
        ASSERT_TRUE(result.inputs.has_value()) << c.text << ": " << result.errorKey.value_or("");
        const Digit& digit = *result.inputs->at(0);
        // Exact comparison works because each expected value, such as 0.5 or 2.5, has an exact
        // binary form.
        EXPECT_EQ(digit.z, c.z) << c.text;
        EXPECT_EQ(digit.n, c.n) << c.text;
        std::vector<std::string> constants;
        for (const auto& constant : digit.zConstants) {
            constants.push_back(constant.latex);
        }
        EXPECT_EQ(constants, c.constants) << c.text;
        EXPECT_EQ(digit.zVariable, c.variable) << c.text;
        EXPECT_EQ(digit.powerOfZVariable, c.variable.empty() ? 0 : 1) << c.text;
    }
}

TEST_F(TavoInputManagerTest, RefusesMalformedTexts) {
    struct Case {
        std::string text;
        std::string errorKey;
    };
    // A constant or variable must follow its number, so 1e5 is not read as an exponent: the e is a
    // constant with a digit behind it. A comma is no decimal separator, and a zero denominator is
    // refused with a minus sign too. The byte \xff is not valid UTF-8, and 400 nines exceed the
    // largest double, about 1.8e308.
    const std::vector<Case> cases{
        {"3//4", "inputParameterError"},
        {"3/", "fractionIncomplete"},
        {"/4", "fractionIncomplete"},
        {"3/0", "inputZeroInDenominator"},
        {"3/-0", "inputZeroInDenominator"},
        {"π2", "naturalConstantInWrongPositionOfSubstring"},
        {"2ππ", "toManyNaturalConstantsInSubstring"},
        {"2πe", "toManyNaturalConstantsInSubstring"},
        {"xy", "toManyVariablesInSubstring"},
        {"x2", "naturalConstantInWrongPositionOfSubstring"},
        {"1e5", "naturalConstantInWrongPositionOfSubstring"},
        {"2,5", "inputParameterError"},
        {"1.2.3", "inputParameterError"},
        {"-", "inputParameterError"},
        {".", "inputParameterError"},
        {"--5", "inputParameterError"},
        {"2 5", "inputParameterError"},
        {"5∞", "inputParameterError"},
        {"\xff", "inputParameterError"},
        {std::string(400, '9'), "inputParameterError"},
    };
    for (const auto& [text, errorKey] : cases) {
        TavoStringOutput::shared().reset();
        TavoInputManager manager;
        // Given values are requested here so that the check for no steps means something: a
        // refused text must not leave even its Your Input line behind.
        const InputResult result = manager.processInputs(single(text, true));
        EXPECT_EQ(result.errorKey, errorKey) << text;
        EXPECT_FALSE(result.inputs.has_value()) << text;
        EXPECT_EQ(result.errorTags, std::vector<int>{12}) << text;
        EXPECT_EQ(result.errorFieldIds, std::vector<std::string>{"12"}) << text;
        EXPECT_TRUE(TavoStringOutput::shared().solutionSteps.empty()) << "no step for " << text;
    }
}

// The first text alone would be refused for its two constants, yet the error names tag 14. The
// search for double slashes therefore covers all the texts before the first one is parsed. The
// fraction flag is set even though the request fails.
TEST_F(TavoInputManagerTest, DoubleSlashIsFoundBeforeAnyFieldIsParsed) {
    InputRequest request;
    request.texts = {"2ππ", "3//4", "xy"};
    request.tags = {12, 14, 16};
    request.inputFormat = {"a = %0", "b = %0", "c = %0"};
    request.formatMode = FormatMode::formula;
    TavoInputManager manager;
    const InputResult result = manager.processInputs(request);
    EXPECT_EQ(result.errorKey, "inputParameterError");
    EXPECT_EQ(result.errorTags, std::vector<int>{14});
    EXPECT_TRUE(TavoMathOperation::shared().withFraction);
}

TEST_F(TavoInputManagerTest, EnoughInputsCheck) {
    TavoInputManager manager;
    InputRequest none;
    none.tags = {};
    const InputResult empty = manager.processInputs(none);
    EXPECT_EQ(empty.errorKey, "notEnoughInputValues");
    EXPECT_EQ(empty.errorFieldIds, std::vector<std::string>{});
    EXPECT_FALSE(empty.errorTags.has_value()) << "without tags there are no tags to mark";

    InputRequest allNeeded;
    allNeeded.texts = {"3", "", "4", ""};
    allNeeded.tags = {10, 11, 12, 13};
    allNeeded.inputFormat = {"%0 %1 %2 %3"};
    allNeeded.formatMode = FormatMode::formula;
    // All fields are required unless the request says otherwise, so both empty ones, 11 and 13,
    // are reported.
    const InputResult missing = manager.processInputs(allNeeded);
    EXPECT_EQ(missing.errorKey, "notEnoughInputValues");
    EXPECT_EQ(missing.errorTags, (std::vector<int>{11, 13}));

    // With two of the four fields filled, a required amount of 2 is just met.
    allNeeded.allRequired = false;
    allNeeded.requiredAmount = 2;
    EXPECT_TRUE(manager.processInputs(allNeeded).inputs.has_value());

    // Named fields must be filled as well as the amount being met: 12 holds 4, but 11 is empty, so
    // 11 alone is reported.
    allNeeded.requiredIds = {"11", "12"};
    const InputResult required = manager.processInputs(allNeeded);
    EXPECT_EQ(required.errorFieldIds, std::vector<std::string>{"11"});
}

// Multiplying both parts by 10 turns 1.5/2 into 15/20, and dividing both by 5 gives 3/4. The steps
// are compared as whole texts, so the uneven spaces around the equals signs count too.
TEST_F(TavoInputManagerTest, FormulaModeExplainsEveryRewrite) {
    TavoInputManager manager;
    const InputResult result = manager.processInputs(single("1.5/2", true));
    ASSERT_TRUE(result.steps.has_value());
    EXPECT_EQ(*result.steps,
              (SolutionSteps{
                  SolutionStep::formula("Your Input", "a = \\frac{1.5}{2}"),
                  SolutionStep::formula("Expand",
                                        "\\frac{1.5}{2} = \\frac{1.5 \\cdot 10}{2 \\cdot 10} = "
                                        "\\frac{15}{20}"),
                  SolutionStep::formula("Cancel (math)",
                                        "\\frac{15}{20}= \\frac{15 : 5}{20 : 5} =  \\frac{3}{4}"),
                  SolutionStep::formula("Modified Input", "a = \\frac{3}{4}"),
              }));
    EXPECT_TRUE(result.isWithFraction);
    EXPECT_TRUE(manager.isAnyNumberChanged);
}

// Moving the sign turns 3/-4 into -3/4 and counts as a change, so the Modified Input line appears,
// but no step explains the move itself.
TEST_F(TavoInputManagerTest, SignMovesToTheNumeratorWithoutAStep) {
    TavoInputManager manager;
    const InputResult result = manager.processInputs(single("3/-4", true));
    ASSERT_TRUE(result.steps.has_value());
    EXPECT_TRUE(manager.isAnyNumberChanged);
    EXPECT_EQ(*result.steps,
              (SolutionSteps{SolutionStep::formula("Your Input", "a = \\frac{3}{-4}"),
                             SolutionStep::formula("Modified Input", "a = -\\frac{3}{4}")}));
}

TEST_F(TavoInputManagerTest, DecimalStaysUnlessAFractionAsksForIt) {
    TavoInputManager manager;
    InputRequest request = single("2.5", true);
    const InputResult plain = manager.processInputs(request);
    EXPECT_EQ(plain.inputs->at(0)->z, 2.5);
    EXPECT_FALSE(manager.isAnyNumberChanged);

    TavoStringOutput::shared().reset();
    request.decimalEliminationForced = true;
    // Forced elimination reads 2.5 as 25/10 and cancels by 5, which gives 5/2.
    const InputResult forced = manager.processInputs(request);
    EXPECT_EQ(forced.inputs->at(0)->z, 5);
    EXPECT_EQ(forced.inputs->at(0)->n, 2);

    TavoStringOutput::shared().reset();
    request.decimalEliminationForced = false;
    // Here nothing is forced: the 1/3 in the second field is what makes the 2.5 beside it a
    // fraction as well.
    request.allFractionIfOccurredOnce = true;
    request.texts = {"2.5", "1/3"};
    request.tags = {12, 14};
    request.inputFormat = {"a = %0, b = %1"};
    const InputResult together = manager.processInputs(request);
    EXPECT_EQ(together.inputs->at(0)->z, 5);
    EXPECT_EQ(together.inputs->at(0)->n, 2);
}

// Leaving formatMode unset selects this mode. The expansion of a decimal continues on the value's
// own line instead of becoming a separate Expand step, and only cancelling follows as a step of
// its own.
TEST_F(TavoInputManagerTest, VariablesModeWritesOneLinePerValueWithItsUnit) {
    const auto symbolA =
        TavoFormulaSymbol::shared().findSymbol("Geometry", "Arbitrary Triangle", "a");
    const auto symbolAlpha =
        TavoFormulaSymbol::shared().findSymbol("Geometry", "Arbitrary Triangle", "alpha");
    ASSERT_TRUE(symbolA && symbolAlpha) << "the triangle's symbol file must be present";
    // Units and symbols are looked up rather than written out, so the expected lines follow the
    // data files.
    const std::string unitA = TavoFormulaUnit::shared().unitLabel(symbolA->unit, false);
    const std::string unitAlpha = TavoFormulaUnit::shared().unitLabel(symbolAlpha->unit, false);

    InputRequest request;
    request.texts = {"1.5/2", "30"};
    request.tags = {12, 13};
    request.inputFormat = {"a = %0", "alpha = %0"};
    request.subcategory = "Geometry";
    request.topic = "Arbitrary Triangle";
    TavoInputManager manager;
    const InputResult result = manager.processInputs(request);
    ASSERT_TRUE(result.steps.has_value());
    ASSERT_EQ(result.steps->size(), 3U);
    EXPECT_EQ(result.steps->at(0),
              SolutionStep::formula("Your Input", symbolA->latex + " = \\frac{1.5}{2} " + unitA +
                                                      " = \\frac{1.5 \\cdot 10}{2 \\cdot 10} = "
                                                      "\\frac{15}{20} " +
                                                      unitA));
    // Only the first value's line carries the title; the last one ends with a line break.
    EXPECT_EQ(result.steps->at(1),
              SolutionStep::formula("", symbolAlpha->latex + " = 30 " + unitAlpha + "\n"));
    EXPECT_EQ(result.steps->at(2).title, "Cancel (math)");
    EXPECT_EQ(result.inputs->at(0)->z, 3);
}

TEST_F(TavoInputManagerTest, KeyedInputsForTheSummary) {
    TavoInputManager manager;
    // Absent and empty values are left out, so two of the four keys remain. The slash in 3/6 sets
    // the fraction flag, but the value is neither cancelled nor explained in a step.
    const auto digits =
        manager.parseKeyedInputs({{"b", "2.5"}, {"a", "3/6"}, {"c", std::nullopt}, {"alpha", ""}});
    ASSERT_EQ(digits.size(), 2U);
    EXPECT_EQ(digits.at("a")->z, 3) << "nothing is reduced";
    EXPECT_EQ(digits.at("a")->n, 6);
    EXPECT_EQ(digits.at("b")->z, 2.5);
    EXPECT_TRUE(TavoMathOperation::shared().withFraction);
    EXPECT_TRUE(TavoStringOutput::shared().solutionSteps.empty());

    // One bad text empties the whole result: the valid a = 3 is dropped too, whether b fails on
    // its double slash or on its two variables.
    EXPECT_TRUE(manager.parseKeyedInputs({{"a", "3"}, {"b", "3//4"}}).empty());
    EXPECT_TRUE(manager.parseKeyedInputs({{"a", "3"}, {"b", "xy"}}).empty());
}

}  // namespace
}  // namespace tavo
