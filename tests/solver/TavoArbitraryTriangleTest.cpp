/*
 * Runs the triangle solver from typed texts to its result: refusals with their error key and
 * marked rows, derivation steps, rounded and unrounded values, and inputs that fit two triangles
 * or none. Most tests go through solve, which resets the shared step output, runs a new solver and
 * hands back the result with the solver's values. Others call listSearchedVariables and
 * deriveValues directly and read the steps from the shared output. The last test swaps the shared
 * formula catalogue for an edited one, which has to be loaded back afterwards.
 */
#include "solver/TavoArbitraryTriangle.hpp"

#include "core/TavoStringOutput.hpp"
#include "input/ErrorManager.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TempDataFolder.hpp"
#include "numbers/TavoMathOperation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavo {
namespace {

// One tag per input row. The cases below show which: U is 11; a, b and c are 12, 14 and 16; alpha,
// beta and gamma are 13, 15 and 17; the heights are 18 to 20.
const std::vector<int> kAllTags{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Every field key is present in the request, with nullopt where nothing was typed; an empty text
// is a different input, which the first test covers with a case of its own.
InputFields request(std::map<std::string, std::string> typed) {
    InputFields fields;
    for (const std::string& key : TavoArbitraryTriangle::fieldKeys()) {
        fields[key] = std::nullopt;
    }
    for (auto& [key, text] : typed) {
        fields[key] = text;
    }
    return fields;
}

// The solver lives only inside solve, so its values are returned beside the result.
struct Solved {
    CalculationResult result;
    ValuesMap values;
};

Solved solve(std::map<std::string, std::string> typed, int places = 2, bool exact = false) {
    // Steps collect in a shared object; without the reset those of an earlier solve would still be
    // there.
    TavoStringOutput::shared().reset();
    TavoArbitraryTriangle solver;
    CalculationResult result = solver.solve(request(std::move(typed)), places, exact);
    // The fraction setting is shared too, so it is put back before another test reads it.
    TavoMathOperation::shared().withFraction = false;
    return {std::move(result), solver.solvedValues};
}

std::vector<std::string> titles(const SolutionSteps& steps) {
    std::vector<std::string> list;
    for (const SolutionStep& step : steps) {
        list.push_back(step.title);
    }
    return list;
}

TEST(TavoArbitraryTriangle, RefusesInputsInTheOrderOfItsChecks) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> typed;
        std::string errorKey;
        std::vector<int> tags;
    };
    // Some cases pin the order of the checks. "4//5" with only a and b typed reports the parser
    // error, although two good values would be too few. With gamma at 60 degrees, a = 3 and b = 4
    // give c = sqrt(9 + 16 - 12), about 3.61, so c = -5 is reported as a contradiction before its
    // sign is. The triangle inequality marks the two sides of the sum, not the third, and refuses
    // equality: 3 + 4 = 7. 10^80 still fits a double and is out of range, while 10^400 does not
    // fit and is an input error.
    const std::vector<Case> cases{
        {"nothing typed", {}, "notEnoughInputValues", kAllTags},
        {"empty texts count as nothing", {{"a", ""}, {"b", ""}}, "notEnoughInputValues", kAllTags},
        {"one value", {{"a", "3"}}, "notEnoughInputValues", kAllTags},
        {"two sides only", {{"a", "3"}, {"b", "4"}}, "notEnoughInputValues", kAllTags},
        {"a + b = c",
         {{"a", "3"}, {"b", "4"}, {"c", "7"}},
         "xMustBeGreaterThanY§a + b§c",
         {12, 14}},
        {"b + c < a",
         {{"a", "10"}, {"b", "3"}, {"c", "4"}},
         "xMustBeGreaterThanY§b + c§a",
         {14, 16}},
        {"a + c < b",
         {{"a", "3"}, {"b", "10"}, {"c", "4"}},
         "xMustBeGreaterThanY§a + c§b",
         {12, 16}},
        {"side of zero", {{"a", "0"}, {"b", "3"}, {"c", "4"}}, "symbolRuleError", {12}},
        {"straight angle", {{"alpha", "180"}, {"b", "3"}, {"c", "4"}}, "symbolRuleError", {13}},
        {"two bad values", {{"alpha", "-5"}, {"b", "-3"}, {"c", "4"}}, "symbolRuleError", {13, 14}},
        // Beyond 10^75 either way a value's fourth power, which formulas reach, leaves a double.
        {"side too large",
         {{"a", "1" + std::string(80, '0')}, {"b", "3"}, {"c", "4"}},
         "valueOutOfRange",
         {12}},
        {"sides too small",
         {{"a", "0." + std::string(79, '0') + "3"},
          {"b", "0." + std::string(79, '0') + "4"},
          {"c", "5"}},
         "valueOutOfRange",
         {12, 14}},
        {"beyond a double",
         {{"a", "1" + std::string(400, '0')}, {"b", "3"}, {"c", "4"}},
         "inputParameterError",
         {12}},
        // Both brackets are keypad keys; alone they hold no number.
        {"an opening bracket alone",
         {{"a", "("}, {"b", "3"}, {"c", "4"}, {"alpha", "90"}},
         "inputParameterError",
         {12}},
        {"a closing bracket alone",
         {{"b", ")"}, {"c", "4"}, {"a", "3"}},
         "inputParameterError",
         {14}},
        {"an empty pair", {{"a", "3"}, {"b", "4"}, {"gamma", "()"}}, "inputParameterError", {17}},
        {"nested empty pairs",
         {{"a", "3"}, {"b", "4"}, {"c", "(())"}},
         "inputParameterError",
         {16}},
        {"parser error keeps its own tag",
         {{"a", "3"}, {"b", "4//5"}},
         "inputParameterError",
         {14}},
        // c follows from a, b and gamma and disagrees; a and b need an angle that is not given.
        {"contradiction",
         {{"a", "3"}, {"b", "4"}, {"c", "5"}, {"gamma", "60"}},
         "oppositionError",
         {16}},
        {"contradiction before bounds",
         {{"a", "3"}, {"b", "4"}, {"c", "-5"}, {"gamma", "60"}},
         "oppositionError",
         {16}},
    };
    for (const auto& c : cases) {
        const Solved solved = solve(c.typed);
        // The contradiction's parameters say what disagrees; a test of their own checks them.
        const std::string key = solved.result.errorKey.value_or("");
        // Only a contradiction is cut down to its name; other keys are compared whole, with the
        // parameters behind each section sign. A result without an error gives an empty key and so
        // fails the comparison instead of reading an empty optional.
        EXPECT_EQ(key.starts_with("oppositionError\u00a7") ? "oppositionError" : key, c.errorKey)
            << c.name;
        EXPECT_EQ(solved.result.errorTags.value_or(std::vector<int>{}), c.tags) << c.name;
        // Refused inputs carry no steps at all, unlike the failures with noTriangle further down,
        // which keep the steps up to the break.
        EXPECT_FALSE(solved.result.solutionSteps.has_value()) << c.name;
    }
}

// By hand: cos(gamma) = (25 + 64 - 49) / 80 = 0.5, so gamma is 60 degrees; U = 20 and A = sqrt(10
// * 5 * 2 * 3), about 17.32; h_a = 2A / 5, about 6.93.
TEST(TavoArbitraryTriangle, SolvesThreeSidesStepByStep) {
    const Solved solved = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}});
    ASSERT_FALSE(solved.result.failed()) << *solved.result.errorKey;
    const SolutionSteps& steps = *solved.result.solutionSteps;
    const auto stepTitles = titles(steps);
    // The fixed indices below need this many steps, so a shorter list must end the test here.
    ASSERT_GE(steps.size(), 12U);
    EXPECT_EQ(stepTitles[0], "Your Input");
    EXPECT_EQ(stepTitles[1], "");
    EXPECT_EQ(stepTitles[3], "Searched variables");
    EXPECT_EQ(stepTitles.back(), "Finished");
    EXPECT_EQ(steps.back().text, "");
    // Derivations start at index 4, after the input and the searched variables. The last step is
    // left out because "Finished" has no text.
    for (size_t index = 4; index + 1 < steps.size(); ++index) {
        EXPECT_NE(steps[index].text.find(" \\\\"), std::string::npos) << steps[index].text;
    }
    const std::map<std::string, double> expected{
        {"alpha", 38.21}, {"beta", 81.79}, {"gamma", 60}, {"h_a", 6.93},
        {"h_b", 4.33},    {"h_c", 4.95},   {"U", 20},     {"A", 17.32},
        {"a", 5},         {"b", 8},        {"c", 7},
    };
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(solved.values.contains(key)) << key;
        // The tight tolerance against numbers of two decimals holds because the solver stores its
        // values rounded to the places asked for.
        EXPECT_NEAR(*solved.values.at(key)->value(), value, 1e-9) << key;
    }
    ASSERT_EQ(solved.result.chartSteps->size(), 1U);
    EXPECT_EQ(solved.result.chartSteps->front().size(), 3U);
}

TEST(TavoArbitraryTriangle, DerivationStepsShowRoundingAndUnits) {
    const Solved rounded = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}}, 2);
    // Index 4 is the first derived value, which for three given sides is alpha.
    const SolutionStep& alpha = rounded.result.solutionSteps->at(4);
    EXPECT_EQ(alpha.title, "Angle alpha");
    EXPECT_NE(alpha.text.find("  \\ldots = "), std::string::npos);
    EXPECT_NE(alpha.text.find(" \\approx 38.21"), std::string::npos) << alpha.text;

    // With exact set, the 0 places are not applied: alpha keeps its decimals, and no step shows an
    // approximation sign.
    const Solved exact = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}}, 0, true);
    for (const SolutionStep& step : *exact.result.solutionSteps) {
        EXPECT_EQ(step.text.find("\\approx"), std::string::npos) << step.text;
    }
    EXPECT_NEAR(*exact.values.at("alpha")->value(), 38.2132107017, 1e-9);
}

// At 0 places alpha, 38.21, is stored as 38 and beta, 81.79, as 82. Whole numbers are exact in a
// double, so they can be compared with EXPECT_EQ.
TEST(TavoArbitraryTriangle, LaterFormulasUseTheStoredRoundedValues) {
    const Solved solved = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}}, 0);
    EXPECT_EQ(*solved.values.at("alpha")->value(), 38);
    EXPECT_EQ(*solved.values.at("beta")->value(), 82);
    EXPECT_EQ(*solved.values.at("gamma")->value(), 60) << "180 - 38 - 82 from the stored values";
}

// Values that no triangle has fail with the step that broke and what broke in it; the rows of
// every given value are marked and the steps up to the break are kept.
TEST(TavoArbitraryTriangle, NoTriangleSaysWhichStepFailedAndWhy) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> typed;
        std::vector<int> tags;
        std::vector<std::string> pieces;  // what the message must say
    };
    // The numbers behind the cases: 7 sin(60) / 5 is about 1.21. 3.5 / 3.4999 is about 1.00003,
    // which two decimals would show as 1.00, a value that breaks no limit. Sides go as the inverse
    // of their heights, so heights 1, 1 and 0.4 mean sides in the ratio 1 : 1 : 2.5, too long for
    // a triangle. U = 10, a = 3 and alpha = 170 need b + c = 7 with b c near 1316, but two numbers
    // adding up to 7 have a product of at most 12.25.
    const std::vector<Case> cases{
        {"a sine beyond 1",
         {{"a", "5"}, {"b", "7"}, {"alpha", "60"}},
         {12, 13, 14},
         {"“Angle beta”", "sine", "(b· sin(α))/a ≈ 1.21", "between −1 and 1"}},
        {"a sine just beyond 1 shows enough digits",
         {{"a", "3.4999"}, {"b", "7"}, {"alpha", "30"}},
         {12, 13, 14},
         {"(b· sin(α))/a ≈ 1.00003,"}},
        {"angles of 180 degrees or more",
         {{"alpha", "100"}, {"beta", "85"}, {"c", "5"}},
         {13, 15, 16},
         {"“Angle gamma”", "γ = 180-α-β = -5 °", "add up to 180°"}},
        {"a cosine beyond 1",
         {{"h_a", "1"}, {"h_b", "1"}, {"h_c", "0.4"}},
         {18, 19, 20},
         {"cosine", "between −1 and 1"}},
        {"a square root of a negative number",
         {{"U", "10"}, {"a", "3"}, {"alpha", "170"}},
         {11, 12, 13},
         {"square root", "a negative number has no square root"}},
        {"a length of zero or less",
         {{"a", "5"}, {"b", "7"}, {"U", "11"}},
         {11, 12, 14},
         {"c = U-a-b = -1 m", "must be greater than 0"}},
    };
    for (const Case& c : cases) {
        const Solved solved = solve(c.typed);
        ASSERT_TRUE(solved.result.failed()) << c.name;
        const std::string& key = *solved.result.errorKey;
        EXPECT_TRUE(key.starts_with("noTriangle\u00a7")) << c.name << ": " << key;
        EXPECT_EQ(solved.result.errorTags.value_or(std::vector<int>{}), c.tags) << c.name;
        // The key carries its parameters along, and ErrorManager turns it into the sentence the
        // user reads; the pieces are looked for in that sentence, so both halves are covered.
        const std::string message = ErrorManager::message(key);
        EXPECT_TRUE(message.starts_with("No triangle has these values: the step ")) << message;
        for (const std::string& piece : c.pieces) {
            EXPECT_NE(message.find(piece), std::string::npos) << c.name << ": " << message;
        }
        // Steps must exist before the next line takes the last title, which tells an aborted
        // calculation from a finished one.
        ASSERT_TRUE(solved.result.solutionSteps.has_value()) << c.name;
        EXPECT_EQ(titles(*solved.result.solutionSteps).back(), "Calculation was aborted") << c.name;
        EXPECT_TRUE(solved.result.figures.empty()) << c.name;
    }
}

TEST(TavoArbitraryTriangle, ContradictionSaysWhatDisagrees) {
    // Every side disagrees with this perimeter: U - b - c = 4 against a = 3, and likewise 5
    // against b = 4 and 6 against c = 5. Still only the row of a is marked.
    const Solved solved = solve({{"a", "3"}, {"b", "4"}, {"c", "5"}, {"U", "13"}});
    ASSERT_TRUE(solved.result.failed());
    // The first value in key order that a formula contradicts is the one named and marked.
    EXPECT_EQ(solved.result.errorTags, std::vector<int>{12});
    EXPECT_EQ(ErrorManager::message(*solved.result.errorKey),
              "The given values contradict each other: a = U-b-c = 4 m, but a = 3 m was given.");
}

TEST(TavoArbitraryTriangle, TwoTrianglesEachWithItsOwnDerivation) {
    // sin(beta) = 7 sin(40) / 5, about 0.9, fits both 64.15 and 180 - 64.15 = 115.85 degrees. The
    // second leaves gamma = 24.15 degrees and so c near 3.18.
    const Solved solved = solve({{"a", "5"}, {"b", "7"}, {"alpha", "40"}});
    ASSERT_FALSE(solved.result.failed());
    ASSERT_EQ(solved.result.figures.size(), 2u);
    const auto& first = solved.result.figures[0];
    const auto& second = solved.result.figures[1];
    // The result's own steps and chart repeat those of the first figure, so code that reads only
    // the result shows a complete solution.
    EXPECT_EQ(first.solutionSteps, *solved.result.solutionSteps) << "the first is the one shown";
    EXPECT_EQ(first.chartSteps.size(), solved.result.chartSteps->size());
    EXPECT_NEAR(first.values.at("beta"), 64.15, 1e-9);
    EXPECT_NEAR(second.values.at("beta"), 115.85, 1e-9);
    EXPECT_NEAR(second.values.at("c"), 3.18, 1e-9);
    EXPECT_FALSE(second.chartSteps.empty());
    // The second parts ways at beta and says so in its formula.
    bool branchShown = false;
    // Title and formula must meet in one step: the obtuse angle has to be written as 180 minus the
    // arcsine in beta's own derivation, not somewhere else.
    for (const SolutionStep& step : second.solutionSteps) {
        branchShown = branchShown || (step.title == "Angle beta" &&
                                      step.text.find("180-\\arcsin") != std::string::npos);
    }
    EXPECT_TRUE(branchShown);
    EXPECT_EQ(titles(second.solutionSteps).back(), "Finished");
}

TEST(TavoArbitraryTriangle, MirrorImageIsSaidSo) {
    // b + c = 11 and b c = (121 - 25) / (2 (1 + cos(50))), about 29.22, so the two sides are about
    // 6.52 and 4.48, in either order.
    const Solved solved = solve({{"alpha", "50"}, {"a", "5"}, {"U", "16"}});
    ASSERT_EQ(solved.result.figures.size(), 2u);
    const auto& first = solved.result.figures[0].values;
    const auto& second = solved.result.figures[1].values;
    // Each figure is derived on its own from rounded values, so swapped sides may differ in the
    // last decimal; the tolerance of 0.02 leaves room for that.
    EXPECT_NEAR(first.at("b"), second.at("c"), 0.02);
    EXPECT_NEAR(first.at("c"), second.at("b"), 0.02);
    // The notice stands at the front of the second figure's steps, before its derivation.
    EXPECT_EQ(solved.result.figures[1].solutionSteps.front(),
              SolutionStep::message("Attention",
                                    "This triangle is the mirror image of the first "
                                    "one: b and c are swapped."));
}

// With all eleven values typed nothing is left to search, and the solver answers with the same key
// and tags as for too few values. The typed numbers are rounded, for example 17.3205 for the area,
// and this must not be reported as a contradiction.
TEST(TavoArbitraryTriangle, EverythingGivenLeavesNothingToDerive) {
    const Solved solved = solve({{"a", "5"},
                                 {"b", "8"},
                                 {"c", "7"},
                                 {"alpha", "38.2132"},
                                 {"beta", "81.7868"},
                                 {"gamma", "60"},
                                 {"h_a", "6.9282"},
                                 {"h_b", "4.33013"},
                                 {"h_c", "4.94872"},
                                 {"U", "20"},
                                 {"A", "17.3205"}});
    EXPECT_EQ(solved.result.errorKey, "notEnoughInputValues");
    EXPECT_EQ(solved.result.errorTags, kAllTags);
}

TEST(TavoArbitraryTriangle, SearchedVariablesAndMissingInputSteps) {
    TavoStringOutput::shared().reset();
    TavoArbitraryTriangle solver;
    // Both lists follow the order of the field keys, not the order of typing; two of the eleven
    // keys are given, so nine are searched.
    const auto [given, searched] = solver.listSearchedVariables(request({{"a", "3"}, {"U", "9"}}));
    EXPECT_EQ(given, (std::vector<std::string>{"a", "U"}));
    EXPECT_EQ(searched.front(), "alpha");
    EXPECT_EQ(searched.size(), 9U);
    EXPECT_EQ(TavoStringOutput::shared().solutionSteps.back().title, "Searched variables");

    ValuesMap values;
    // The return value is true although nothing could be derived: missing input is not a failure
    // here. A caller learns from someThingCalculated whether there was any progress.
    EXPECT_TRUE(solver.deriveValues(values, {}, {"alpha", "beta"}, 2, false,
                                    TavoArbitraryTriangle::boundsTable()));
    EXPECT_EQ(TavoStringOutput::shared().solutionSteps.back(),
              SolutionStep::formula("Missing input to calculate ...", "\\alpha,\\beta"));
    EXPECT_FALSE(solver.someThingCalculated);
}

// Values whose keys all have a slot are derived by slot; one key outside the formulas' key table
// sends the same derivation the way by key. Both must write the same steps and values, rounded
// and unrounded, and end alike.
TEST(TavoArbitraryTriangle, DerivesTheSameBySlotAndByKey) {
    struct Case {
        std::map<std::string, double> given;
        int places;
        bool exact;
    };
    // The cases cover rounding at 0, 2 and 3 places and exact values. In the last one sin(beta)
    // would be 4 sin(100) / 3, about 1.31, so both ways must also stop at the same point and leave
    // the same values behind.
    const std::vector<Case> cases = {
        {{{"a", 5}, {"b", 8}, {"c", 7}}, 2, false},
        {{{"a", 5}, {"b", 8}, {"c", 7}}, 0, false},
        {{{"a", 5}, {"b", 8}, {"gamma", 60}}, 3, false},
        {{{"alpha", 38.2}, {"beta", 81.8}, {"c", 7}}, 2, true},
        {{{"h_a", 6.9282}, {"h_b", 4.33013}, {"h_c", 4.94872}}, 2, false},
        {{{"a", 3}, {"b", 4}, {"alpha", 100}}, 2, false},  // breaks a bound on the way
    };
    // Holds copies, because the next derivation resets the shared step output.
    struct Derived {
        bool completed;
        SolutionSteps steps;
        std::map<std::string, uint64_t> values;  // bit for bit, NaN included
        std::map<std::string, uint64_t> unrounded;
    };
    // Bit patterns are compared since a NaN is unequal to itself as a double, which would fail two
    // identical results, and since 0.0 and -0.0 count as equal, which would hide a difference.
    const auto bits = [](const ValuesMap& values) {
        std::map<std::string, uint64_t> numbers;
        for (const auto& [key, number] : plainValues(values)) {
            numbers[key] = std::bit_cast<uint64_t>(number);
        }
        return numbers;
    };
    const auto derive = [&bits](const Case& sample, bool withOutsideKey) {
        TavoStringOutput::shared().reset();
        TavoArbitraryTriangle solver;
        ValuesMap values;
        std::vector<std::string> given;
        for (const auto& [key, number] : sample.given) {
            auto digit = std::make_shared<Digit>();
            digit->z = number;
            values[key] = digit;
            given.push_back(key);
        }
        // "w" is not one of the field keys. It goes into the values and the given list alike, and
        // no formula of the triangle needs it, so only the way of deriving changes.
        if (withOutsideKey) {
            auto digit = std::make_shared<Digit>();
            digit->z = 1;
            values["w"] = digit;
            given.push_back("w");
        }
        std::vector<std::string> searched;
        for (const std::string& key : TavoArbitraryTriangle::fieldKeys()) {
            if (!sample.given.contains(key)) {
                searched.push_back(key);
            }
        }
        const bool completed =
            solver.deriveValues(values, given, searched, sample.places, sample.exact,
                                TavoArbitraryTriangle::boundsTable());
        // The extra key is taken out of both maps again; otherwise the two results would differ by
        // it alone.
        values.erase("w");
        solver.unroundedValues.erase("w");
        return Derived{completed, TavoStringOutput::shared().solutionSteps, bits(values),
                       bits(solver.unroundedValues)};
    };
    for (const Case& sample : cases) {
        const Derived bySlot = derive(sample, false);
        const Derived byKey = derive(sample, true);
        const std::string name = std::to_string(sample.given.size()) + " given at " +
                                 std::to_string(sample.places) + " places";
        EXPECT_EQ(bySlot.completed, byKey.completed) << name;
        EXPECT_EQ(bySlot.steps, byKey.steps) << name;
        EXPECT_EQ(bySlot.values, byKey.values) << name;
        EXPECT_EQ(bySlot.unrounded, byKey.unrounded) << name;
        // Two empty derivations would also be equal, so each case must end with more values than
        // it was given.
        EXPECT_GT(bySlot.values.size(), sample.given.size()) << name << ": nothing derived";
    }
}

// A formula file as a user may edit it, read in place of the shipped one for one test.
class EditedFormulaFile : public testing::TempDataFolder {
  protected:
    // The catalogue is shared and would keep the edited formulas for later tests. The reload comes
    // after the base class's TearDown, so that it reads the file in place once the temporary
    // folder has been dealt with.
    void TearDown() override {
        testing::TempDataFolder::TearDown();
        TavoFormula::shared().loadFormulas("Arbitrary Triangle");
    }
};

// beta's formula reads alpha from its text without giving it: its unrounded value must come from
// the unrounded alpha, whatever the places shown.
TEST_F(EditedFormulaFile, AKeyNamedOnlyInTheTextIsReadUnrounded) {
    // The given list holds only a, even for beta, whose text also names alpha; that gap is what
    // the test is about.
    const auto formula = [](std::string_view searched, std::string_view latex) {
        return R"({"category": "Mathematics", "subcategory": "Geometry",
            "topic": "Arbitrary Triangle", "type": "Equation", "imageName": "", "description": "",
            "given": ["a"], "identifier": ")" +
               std::string(searched) + R"(", "searched": ")" + std::string(searched) +
               R"(", "latex": ")" + std::string(latex) + "\"}";
    };
    // The four backslashes become two in the string and one once the JSON is read, which leaves
    // \frac in the formula.
    writeResource("f_arbitraryTriangle", "[" + formula("alpha", "alpha = \\\\frac{a}{3}") + "," +
                                             formula("beta", "beta = a+alpha") + "]");
    TavoFormula::shared().loadFormulas("Arbitrary Triangle");
    struct Case {
        int places;
        bool exact;
        double shownBeta;
    };
    // alpha = 1/3 is stored as 0.33, 0 or 0.3333 at 2, 0 or 4 places, so the shown beta = 1 +
    // alpha is 1.33, 1 or 1.3333.
    for (const Case& sample : {Case{2, false, 1.33}, Case{0, false, 1}, Case{4, false, 1.3333},
                               Case{2, true, 4.0 / 3.0}}) {
        TavoStringOutput::shared().reset();
        TavoArbitraryTriangle solver;
        // A single value is enough here, because both edited formulas can be worked out from a
        // alone.
        const CalculationResult result =
            solver.solve(request({{"a", "1"}}), sample.places, sample.exact);
        TavoMathOperation::shared().withFraction = false;
        ASSERT_FALSE(result.failed()) << *result.errorKey;
        EXPECT_NEAR(valueOf(solver.solvedValues, "beta").value_or(0), sample.shownBeta, 1e-9)
            << sample.places;
        // The unrounded beta stays 4/3 in every case. Taken from the rounded alpha it would be 1
        // at 0 places.
        EXPECT_NEAR(valueOf(solver.unroundedValues, "beta").value_or(0), 4.0 / 3.0, 1e-9)
            << sample.places;
    }
}

}  // namespace
}  // namespace tavo
