/*
 * Follows a request from the slider setting and the numbering of the input fields to the result of
 * a solver. TavoCalculation gets a new solver from its factory for each run, with the shared
 * TavoStringOutput emptied before the solver starts. The solver writes its steps into that builder
 * and returns them, or returns a failure with an error key and field tags. EchoSolver makes
 * visible what reached it, so the tests can check the hand-over without any geometry.
 */
#include "core/CalculationResult.hpp"
#include "core/FieldTags.hpp"
#include "core/TavoCalculation.hpp"
#include "core/TavoStringOutput.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tavo {
namespace {

// The keys are not in sorted order here; the tags must come from the sorted order, whatever the
// order of this list.
const std::vector<std::string> kTriangleKeys{"alpha", "beta", "gamma", "a", "b", "c",
                                             "h_a",   "h_b",  "h_c",   "U", "A"};

TEST(DisplaySettings, SliderMapping) {
    struct Case {
        float slider;
        DisplaySettings expected;
    };
    // Only exactly 5 switches the flag on and gives 0 places. Every other value here loses its
    // fraction: 4.999 gives 4, and 5.0001 gives 5 with the flag off.
    constexpr std::array cases{
        Case{5.0f, {0, true}},    Case{4.7f, {4, false}}, Case{0.0f, {0, false}},
        Case{4.999f, {4, false}}, Case{2.0f, {2, false}}, Case{5.0001f, {5, false}},
    };
    for (const auto& [slider, expected] : cases) {
        EXPECT_EQ(displaySettingsFromSlider(slider), expected) << slider;
    }
}

TEST(FieldTags, NumberTheSortedKeysFromTen) {
    const auto tags = fieldTags(kTriangleKeys);
    // Sorting goes by character code, so the capitals A and U come before all lower-case keys and
    // "a" gets 12, the tag EchoSolver reports.
    const std::map<std::string, int> expected{
        {"A", 10}, {"U", 11},     {"a", 12},   {"alpha", 13}, {"b", 14},  {"beta", 15},
        {"c", 16}, {"gamma", 17}, {"h_a", 18}, {"h_b", 19},   {"h_c", 20},
    };
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(fieldTag("a", kTriangleKeys), 12);
    EXPECT_EQ(fieldTag("x", kTriangleKeys), std::nullopt);
}

// A figure solver of the tests' own: fails without "a", otherwise writes one step per typed
// field. It notes how many steps the shared builder held when it started.
class EchoSolver : public FigureSolver {
public:
    // The solver keeps a reference to the test's variable, which must outlive it. The solver
    // itself may be gone when the test reads the count.
    explicit EchoSolver(size_t& stepsAtStart) : stepsAtStart_(stepsAtStart) {}

    CalculationResult solve(const InputFields& fields, int decimalPlaces,
                            bool withFraction) override {
        TavoStringOutput& output = TavoStringOutput::shared();
        stepsAtStart_ = output.solutionSteps.size();
        // at() throws for a key that is not in the map. An empty field is therefore a key with
        // nullopt, as emptyFields() makes it, and not a missing key.
        if (!fields.at("a")) {
            return CalculationResult::failure("notEnoughInputValues", std::vector<int>{12});
        }
        for (const auto& [key, text] : fields) {
            if (text) {
                output.appendStep(key, *text + " @" + std::to_string(decimalPlaces) +
                                           (withFraction ? " exact" : ""));
            }
        }
        return CalculationResult::success(output.solutionSteps, {});
    }

private:
    size_t& stepsAtStart_;
};

InputFields emptyFields() {
    InputFields fields;
    for (const std::string& key : kTriangleKeys) {
        fields[key] = std::nullopt;
    }
    return fields;
}

TEST(TavoCalculation, RunsANewSolverOnAFreshStepList) {
    TavoStringOutput::shared().reset();
    TavoStringOutput::shared().appendStep("left over", "x");
    int solversMade = 0;
    // 99 is overwritten as soon as a solver runs, so the check for 0 also fails if none did.
    size_t stepsAtStart = 99;
    TavoCalculation calculation([&] {
        ++solversMade;
        return std::make_unique<EchoSolver>(stepsAtStart);
    });
    InputFields fields = emptyFields();
    fields["a"] = "3";
    fields["b"] = "4/5";

    const CalculationResult result = calculation.runCalculation(fields, 3, true);
    EXPECT_EQ(stepsAtStart, 0U);
    ASSERT_FALSE(result.failed());
    ASSERT_TRUE(result.solutionSteps.has_value());
    EXPECT_EQ(*result.solutionSteps,
              (SolutionSteps{SolutionStep::formula("a", "3 @3 exact"),
                             SolutionStep::formula("b", "4/5 @3 exact")}));
    // Success without charts gives a list that is present but empty; after a failure the list is
    // absent.
    ASSERT_TRUE(result.chartSteps.has_value());
    EXPECT_TRUE(result.chartSteps->empty());
    EXPECT_FALSE(result.errorTags.has_value());

    // Without a fresh step list the second solver would start at 2 steps and return 4.
    const CalculationResult second = calculation.runCalculation(fields, 0, false);
    EXPECT_EQ(stepsAtStart, 0U) << "steps of the first request never reach the second";
    EXPECT_EQ(second.solutionSteps->size(), 2U);
    EXPECT_EQ(solversMade, 2);
}

TEST(TavoCalculation, PassesAFailureOnUnchanged) {
    size_t stepsAtStart = 0;
    TavoCalculation calculation([&] { return std::make_unique<EchoSolver>(stepsAtStart); });
    const CalculationResult result = calculation.runCalculation(emptyFields(), 2, false);
    ASSERT_TRUE(result.failed());
    EXPECT_EQ(result.errorKey, "notEnoughInputValues");
    EXPECT_EQ(result.errorTags, std::vector<int>{12});
    EXPECT_FALSE(result.solutionSteps.has_value());
    EXPECT_FALSE(result.chartSteps.has_value());
}

}  // namespace
}  // namespace tavo
