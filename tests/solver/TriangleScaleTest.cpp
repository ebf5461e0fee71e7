#include "solver/TavoArbitraryTriangle.hpp"

#include "core/TavoStringOutput.hpp"
#include "numbers/DecimalFormat.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "solver/RandomTriangles.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// Solves combinations of three values of random triangles at other sizes and at few decimal
// places: the size of a triangle and the rounding of what is shown must not change what the
// solver finds about it.
namespace tavo {
namespace {

using testing::determinable;
using testing::kKeys;
using testing::randomTriangles;
using testing::Triangle;
using testing::truth;
using testing::Values;

using Triple = std::array<const char*, 3>;

std::vector<Triple> allTriples() {
    std::vector<Triple> triples;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        for (size_t j = i + 1; j < kKeys.size(); ++j) {
            for (size_t k = j + 1; k < kKeys.size(); ++k) {
                triples.push_back({kKeys[i], kKeys[j], kKeys[k]});
            }
        }
    }
    return triples;
}

// How a value grows with the triangle's size: angles not, lengths linearly, the area squared.
int dimension(std::string_view key) {
    if (key == "alpha" || key == "beta" || key == "gamma") {
        return 0;
    }
    return key == "A" ? 2 : 1;
}

struct Outcome {
    CalculationResult result;
    Values values;  // every value found, unrounded
};

// Solves with the three values of `exact` scaled by `scale`, each typed as six significant
// digits in plain positional notation.
Outcome solveTriple(const Values& exact, const Triple& triple, double scale,
                    std::optional<int> places) {
    InputFields fields;
    for (const char* key : kKeys) {
        fields[key] = std::nullopt;
    }
    for (const char* key : triple) {
        const double typed = std::stod(fmt::format("{:.6g}", exact.at(key)));
        fields[key] = plainDecimal(typed * std::pow(scale, dimension(key)));
    }
    TavoStringOutput::shared().reset();
    TavoArbitraryTriangle solver;
    Outcome outcome{solver.solve(fields, places.value_or(0), !places), {}};
    TavoMathOperation::shared().withFraction = false;
    for (const auto& [key, digit] : solver.unroundedValues) {
        if (digit && digit->value()) {
            outcome.values[key] = *digit->value();
        }
    }
    return outcome;
}

std::string warnings(const CalculationResult& result) {
    std::string text;
    for (const SolutionStep& step : result.solutionSteps.value_or(SolutionSteps{})) {
        if (step.title == "Attention" || step.title == "Calculation was aborted") {
            text += " " + step.title + ": " + step.text;
        }
    }
    return text;
}

TEST(TriangleScale, ScaledTrianglesGiveTheSameAnglesAndScaledLengths) {
    constexpr std::array<double, 5> kScales{1e-6, 1e-3, 1e3, 1e6, 1e9};
    for (const Triangle& triangle : randomTriangles(1)) {
        const Values exact = truth(triangle.a, triangle.b, triangle.c);
        for (const Triple& triple : allTriples()) {
            if (!determinable(triple, triangle.a, triangle.b, triangle.c)) {
                continue;
            }
            const std::string name = fmt::format("{} {} {}", triple[0], triple[1], triple[2]);
            const Outcome unscaled = solveTriple(exact, triple, 1, std::nullopt);
            ASSERT_FALSE(unscaled.result.failed()) << name << ": " << *unscaled.result.errorKey;
            for (const double scale : kScales) {
                const Outcome scaled = solveTriple(exact, triple, scale, std::nullopt);
                ASSERT_FALSE(scaled.result.failed())
                    << name << " at " << scale << ": " << *scaled.result.errorKey;
                EXPECT_EQ(warnings(scaled.result), "") << name << " at " << scale;
                EXPECT_EQ(scaled.values.size(), unscaled.values.size()) << name << " at " << scale;
                for (const auto& [key, value] : unscaled.values) {
                    const double expected = value * std::pow(scale, dimension(key));
                    const auto found = scaled.values.find(key);
                    ASSERT_NE(found, scaled.values.end()) << name << " at " << scale << ": " << key;
                    EXPECT_NEAR(found->second / expected, 1, 1e-9)
                        << name << " at " << scale << ": " << key << " = " << found->second
                        << ", expected " << expected;
                }
                for (const SolutionStep& step : *scaled.result.solutionSteps) {
                    EXPECT_EQ(step.text.find("infty"), std::string::npos)
                        << name << ": " << step.text;
                    EXPECT_EQ(step.text.find("NaN"), std::string::npos)
                        << name << ": " << step.text;
                }
            }
        }
    }
}

// Rounding the shown values to few places must not make consistent inputs look contradictory or
// implausible: the checks judge the triangle, not its rounding.
TEST(TriangleScale, FewPlacesRaiseNoWarningForConsistentInputs) {
    // Each combination at two of the three places, in turn, to keep the test quick.
    const std::vector<Triple> triples = allTriples();
    const std::vector<Triangle> triangles = randomTriangles(2);
    for (size_t shape = 0; shape < triangles.size(); ++shape) {
        const Triangle& triangle = triangles[shape];
        const Values exact = truth(triangle.a, triangle.b, triangle.c);
        for (size_t index = 0; index < triples.size(); ++index) {
            const Triple& triple = triples[index];
            const auto places = static_cast<int>((index + shape) % 3);
            const Outcome outcome = solveTriple(exact, triple, 1, places);
            const std::string name =
                fmt::format("{} {} {} at {} places", triple[0], triple[1], triple[2], places);
            if (outcome.result.failed()) {
                EXPECT_EQ(*outcome.result.errorKey, "notEnoughInputValues") << name;
                continue;
            }
            EXPECT_EQ(warnings(outcome.result), "") << name;
        }
    }
}

// The example of a user: three consistent sides, whole numbers shown.
TEST(TriangleScale, WholeNumbersKeepConsistentSidesConsistent) {
    const Values exact = truth(3, 4, 6);
    const Outcome outcome = solveTriple(exact, {"a", "b", "c"}, 1, 0);
    ASSERT_FALSE(outcome.result.failed());
    EXPECT_EQ(warnings(outcome.result), "");
    EXPECT_NEAR(outcome.values.at("h_a"), exact.at("h_a"), 1e-9);
}

}  // namespace
}  // namespace tavo
