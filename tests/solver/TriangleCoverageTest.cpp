#include "solver/TavoArbitraryTriangle.hpp"

#include "core/TavoStringOutput.hpp"
#include "knowledge/TriangleTestSupport.hpp"
#include "numbers/TavoMathOperation.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// Solves every combination of three of the eleven values of random triangles, typed as six
// significant digits, and checks the results against geometry computed here independently.
namespace tavo {
namespace {

constexpr std::array<const char*, 11> kKeys{"alpha", "beta", "gamma", "a", "b", "c",
                                            "h_a",   "h_b",  "h_c",   "U", "A"};
using Values = std::map<std::string, double>;

// All eleven values of the triangle with sides a, b, c.
Values truth(double a, double b, double c) {
    return testing::triangleFromSides(a, b, c).value_or(Values{});
}

bool relativelyNear(double actual, double expected, double tolerance) {
    return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

// Whether the three values fix the triangle near (a, b, c): their logarithmic sensitivities to
// the sides form a regular matrix.
bool determinable(const std::array<const char*, 3>& triple, double a, double b, double c) {
    std::array<std::array<double, 3>, 3> jacobian{};
    const std::array<double, 3> sides{a, b, c};
    constexpr double kStep = 1e-6;
    for (size_t column = 0; column < 3; ++column) {
        auto up = sides;
        auto down = sides;
        up[column] *= 1 + kStep;
        down[column] *= 1 - kStep;
        const Values high = truth(up[0], up[1], up[2]);
        const Values low = truth(down[0], down[1], down[2]);
        for (size_t row = 0; row < 3; ++row) {
            jacobian[row][column] =
                (std::log(high.at(triple[row])) - std::log(low.at(triple[row]))) / (2 * kStep);
        }
    }
    const auto& m = jacobian;
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return std::fabs(determinant) > 1e-3;
}

struct Triangle {
    double a;
    double b;
    double c;
};

// Triangles whose angles all lie between 25 and 120 degrees, so that none is nearly degenerate.
std::vector<Triangle> randomTriangles(size_t count) {
    std::mt19937 generator(20261215);
    std::uniform_real_distribution<double> angle(25, 120);
    std::uniform_real_distribution<double> length(1, 40);
    std::vector<Triangle> triangles;
    while (triangles.size() < count) {
        const double alpha = angle(generator);
        const double beta = angle(generator);
        const double gamma = 180 - alpha - beta;
        if (gamma < 25 || gamma > 120) {
            continue;
        }
        const double c = length(generator);
        const double scale = c / std::sin(gamma * std::numbers::pi / 180);
        triangles.push_back({scale * std::sin(alpha * std::numbers::pi / 180),
                             scale * std::sin(beta * std::numbers::pi / 180), c});
    }
    return triangles;
}

TEST(TriangleCoverage, EveryAnswerFitsTheTypedValues) {
    int determinableCount = 0;
    int solvedCount = 0;
    int twoTriangleCount = 0;
    std::map<std::string, int> unsolved;
    for (const Triangle& triangle : randomTriangles(3)) {
        const Values exact = truth(triangle.a, triangle.b, triangle.c);
        for (size_t i = 0; i < kKeys.size(); ++i) {
            for (size_t j = i + 1; j < kKeys.size(); ++j) {
                for (size_t k = j + 1; k < kKeys.size(); ++k) {
                    const std::array<const char*, 3> triple{kKeys[i], kKeys[j], kKeys[k]};
                    const std::string name =
                        fmt::format("{} {} {}", triple[0], triple[1], triple[2]);
                    InputFields fields;
                    for (const char* key : kKeys) {
                        fields[key] = std::nullopt;
                    }
                    Values typed;
                    for (const char* key : triple) {
                        const std::string text = fmt::format("{:.6g}", exact.at(key));
                        fields[key] = text;
                        typed[key] = std::stod(text);
                    }
                    TavoStringOutput::shared().reset();
                    TavoArbitraryTriangle solver;
                    const CalculationResult result = solver.solve(fields, 0, true);
                    TavoMathOperation::shared().withFraction = false;

                    const bool fixes = determinable(triple, triangle.a, triangle.b, triangle.c);
                    determinableCount += fixes ? 1 : 0;
                    if (result.failed()) {
                        EXPECT_EQ(*result.errorKey, "notEnoughInputValues")
                            << name << " refused with " << *result.errorKey;
                        if (fixes) {
                            ++unsolved[name];
                        }
                        continue;
                    }
                    // Every returned triangle has the typed values, and the triangle they were
                    // taken from is among them.
                    bool correct = !result.figures.empty();
                    bool originalFound = false;
                    for (const SolvedFigure& figure : result.figures) {
                        const Values& found = figure.values;
                        if (found.size() < kKeys.size()) {
                            correct = false;
                            continue;
                        }
                        const auto formed = testing::triangleFromSides(
                            found.at("a"), found.at("b"), found.at("c"));
                        if (!formed) {
                            ADD_FAILURE() << name << ": the found sides form no triangle";
                            correct = false;
                            continue;
                        }
                        const Values& own = *formed;
                        for (const char* key : kKeys) {
                            correct = correct && relativelyNear(found.at(key), own.at(key), 1e-6);
                            EXPECT_TRUE(relativelyNear(found.at(key), own.at(key), 1e-6))
                                << name << ": " << key << " = " << found.at(key)
                                << ", the sides give " << own.at(key);
                        }
                        for (const auto& [key, value] : typed) {
                            correct = correct && relativelyNear(own.at(key), value, 1e-6);
                            EXPECT_TRUE(relativelyNear(own.at(key), value, 1e-6))
                                << name << ": typed " << key << " = " << value << ", solved "
                                << own.at(key);
                        }
                        // Six typed digits move the triangle by far less than this.
                        originalFound = originalFound ||
                                        std::all_of(kKeys.begin(), kKeys.end(), [&](const char* key) {
                                            return relativelyNear(own.at(key), exact.at(key), 1e-3);
                                        });
                    }
                    if (fixes && correct && !originalFound) {
                        ADD_FAILURE() << name << ": the triangle typed is not among the "
                                      << result.figures.size() << " returned";
                        correct = false;
                    }
                    if (fixes && !correct) {
                        ++unsolved[name];
                    }
                    twoTriangleCount += result.figures.size() == 2 ? 1 : 0;
                    solvedCount += fixes && correct ? 1 : 0;
                }
            }
        }
    }
    std::string missing;
    for (const auto& [name, count] : unsolved) {
        missing += "\n  " + name;
    }
    std::cout << "solved " << solvedCount << " of " << determinableCount
              << " determinable combinations, " << twoTriangleCount
              << " of them with two triangles; not solved:" << missing << "\n";
    // The formula file reaches every combination that fixes one or two triangles.
    EXPECT_EQ(solvedCount, determinableCount) << "not solved:" << missing;
}

}  // namespace
}  // namespace tavo
