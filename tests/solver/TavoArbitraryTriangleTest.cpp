#include "solver/TavoArbitraryTriangle.hpp"

#include "core/TavoStringOutput.hpp"
#include "numbers/TavoMathOperation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tavo {
namespace {

const std::vector<int> kAllTags{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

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

struct Solved {
    CalculationResult result;
    ValuesMap values;
};

Solved solve(std::map<std::string, std::string> typed, int places = 2, bool exact = false) {
    TavoStringOutput::shared().reset();
    TavoArbitraryTriangle solver;
    CalculationResult result = solver.solve(request(std::move(typed)), places, exact);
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
        EXPECT_EQ(solved.result.errorKey, c.errorKey) << c.name;
        EXPECT_EQ(solved.result.errorTags.value_or(std::vector<int>{}), c.tags) << c.name;
        EXPECT_FALSE(solved.result.solutionSteps.has_value()) << c.name;
    }
}

TEST(TavoArbitraryTriangle, SolvesThreeSidesStepByStep) {
    const Solved solved = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}});
    ASSERT_FALSE(solved.result.failed()) << *solved.result.errorKey;
    const SolutionSteps& steps = *solved.result.solutionSteps;
    const auto stepTitles = titles(steps);
    ASSERT_GE(steps.size(), 12U);
    EXPECT_EQ(stepTitles[0], "Your Input");
    EXPECT_EQ(stepTitles[1], "");
    EXPECT_EQ(stepTitles[3], "Searched variables");
    EXPECT_EQ(stepTitles.back(), "Finished");
    EXPECT_EQ(steps.back().text, "");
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
        EXPECT_NEAR(*solved.values.at(key)->value(), value, 1e-9) << key;
    }
    ASSERT_EQ(solved.result.chartSteps->size(), 1U);
    EXPECT_EQ(solved.result.chartSteps->front().size(), 3U);
}

TEST(TavoArbitraryTriangle, DerivationStepsShowRoundingAndUnits) {
    const Solved rounded = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}}, 2);
    const SolutionStep& alpha = rounded.result.solutionSteps->at(4);
    EXPECT_EQ(alpha.title, "Angle alpha");
    EXPECT_NE(alpha.text.find("  \\ldots = "), std::string::npos);
    EXPECT_NE(alpha.text.find(" \\approx 38.21"), std::string::npos) << alpha.text;

    const Solved exact = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}}, 0, true);
    for (const SolutionStep& step : *exact.result.solutionSteps) {
        EXPECT_EQ(step.text.find("\\approx"), std::string::npos) << step.text;
    }
    EXPECT_NEAR(*exact.values.at("alpha")->value(), 38.2132107017, 1e-9);
}

TEST(TavoArbitraryTriangle, LaterFormulasUseTheStoredRoundedValues) {
    const Solved solved = solve({{"a", "5"}, {"b", "8"}, {"c", "7"}}, 0);
    EXPECT_EQ(*solved.values.at("alpha")->value(), 38);
    EXPECT_EQ(*solved.values.at("beta")->value(), 82);
    EXPECT_EQ(*solved.values.at("gamma")->value(), 60) << "180 - 38 - 82 from the stored values";
}

TEST(TavoArbitraryTriangle, ImplausibleDerivedValueAbortsWithAWarning) {
    const Solved solved = solve({{"alpha", "100"}, {"beta", "90"}, {"c", "3"}});
    ASSERT_FALSE(solved.result.failed());
    const auto stepTitles = titles(*solved.result.solutionSteps);
    EXPECT_EQ(solved.result.solutionSteps->front(),
              SolutionStep::message("Attention", "Implausible results"));
    EXPECT_EQ(stepTitles.back(), "Calculation was aborted");
    EXPECT_LT(*solved.values.at("gamma")->value(), 0);
}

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
    const auto [given, searched] = solver.listSearchedVariables(request({{"a", "3"}, {"U", "9"}}));
    EXPECT_EQ(given, (std::vector<std::string>{"a", "U"}));
    EXPECT_EQ(searched.front(), "alpha");
    EXPECT_EQ(searched.size(), 9U);
    EXPECT_EQ(TavoStringOutput::shared().solutionSteps.back().title, "Searched variables");

    ValuesMap values;
    EXPECT_TRUE(solver.deriveValues(values, {}, {"alpha", "beta"}, 2, false,
                                    TavoArbitraryTriangle::boundsTable()));
    EXPECT_EQ(TavoStringOutput::shared().solutionSteps.back(),
              SolutionStep::formula("Missing input to calculate ...", "\\alpha,\\beta"));
    EXPECT_FALSE(solver.someThingCalculated);
}

}  // namespace
}  // namespace tavo
