/*
 * Runs the solver once for each key triple of each random triangle and judges an answer in two
 * stages: the found values must agree with geometry rebuilt from the found sides, and that
 * geometry must reproduce the typed inputs. A separate check of whether the triple pins the
 * triangle down decides if a refusal counts as a gap. Gaps are gathered by name, and comparing two
 * counters at the end turns them into a failure.
 */
#include "solver/TavoArbitraryTriangle.hpp"

#include "core/TavoStringOutput.hpp"
#include "knowledge/TriangleTestSupport.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "solver/RandomTriangles.hpp"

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

using testing::determinable;
using testing::kKeys;
using testing::randomTriangles;
using testing::relativelyNear;
using testing::Triangle;
using testing::truth;
using testing::Values;

TEST(TriangleCoverage, EveryAnswerFitsTheTypedValues) {
    int determinableCount = 0;
    int solvedCount = 0;
    int twoTriangleCount = 0;
    // Keyed by combination name, so a triple that fails for several triangles is listed once, in
    // sorted order.
    std::map<std::string, int> unsolved;
    for (const Triangle& triangle : randomTriangles(3)) {
        const Values exact = truth(triangle.a, triangle.b, triangle.c);
        // Starting each index after the previous one gives every unordered triple once: eleven
        // keys make 11*10*9/6 = 165 solves per triangle.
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
                        // The parsed text is kept for the later checks, not the exact value. Six
                        // digits can shift a number by almost 5e-6 of its size (1.0000049 becomes
                        // 1), which a 1e-6 tolerance against the exact value would reject.
                        const std::string text = fmt::format("{:.6g}", exact.at(key));
                        fields[key] = text;
                        typed[key] = std::stod(text);
                    }
                    // The shared objects outlive this iteration, so the output is reset before the
                    // solver runs and the fraction flag is cleared after it, which keeps one
                    // combination from influencing the next.
                    TavoStringOutput::shared().reset();
                    TavoArbitraryTriangle solver;
                    const CalculationResult result = solver.solve(fields, 0, true);
                    TavoMathOperation::shared().withFraction = false;

                    // Judged from the exact sides, independently of the solver's answer. Three
                    // angles, for example, leave the size open, so refusing them is acceptable.
                    const bool fixes = determinable(triple, triangle.a, triangle.b, triangle.c);
                    determinableCount += fixes ? 1 : 0;
                    if (result.failed()) {
                        // This is the only error key accepted, even for a triple that is not
                        // determinable. The continue below keeps failed results away from the
                        // steps and figures.
                        EXPECT_EQ(*result.errorKey, "notEnoughInputValues")
                            << name << " refused with " << *result.errorKey;
                        if (fixes) {
                            ++unsolved[name];
                        }
                        continue;
                    }
                    // Consistent inputs raise no warning.
                    EXPECT_NE(result.solutionSteps->front().title, "Attention")
                        << name << ": " << result.solutionSteps->front().text;
                    // Every returned triangle has the typed values, and the triangle they were
                    // taken from is among them.
                    bool correct = !result.figures.empty();
                    // One matching figure is enough, because two sides and an angle opposite one
                    // of them can fit two triangles, and only one of those is the original.
                    bool originalFound = false;
                    for (const SolvedFigure& figure : result.figures) {
                        const Values& found = figure.values;
                        // Must come before the at() calls below, which throw on a missing key.
                        if (found.size() < kKeys.size()) {
                            correct = false;
                            continue;
                        }
                        const auto formed =
                            testing::triangleFromSides(found.at("a"), found.at("b"), found.at("c"));
                        if (!formed) {
                            ADD_FAILURE() << name << ": the found sides form no triangle";
                            correct = false;
                            continue;
                        }
                        const Values& own = *formed;
                        for (const char* key : kKeys) {
                            // The flag feeds the counters, while the expectation after it still
                            // reports each further mismatching key once the flag is false.
                            correct = correct && relativelyNear(found.at(key), own.at(key), 1e-6);
                            EXPECT_TRUE(relativelyNear(found.at(key), own.at(key), 1e-6))
                                << name << ": " << key << " = " << found.at(key)
                                << ", the sides give " << own.at(key);
                        }
                        // Compares the rebuilt geometry, not the solver's own entry, so echoing an
                        // input beside sides that contradict it does not pass.
                        for (const auto& [key, value] : typed) {
                            correct = correct && relativelyNear(own.at(key), value, 1e-6);
                            EXPECT_TRUE(relativelyNear(own.at(key), value, 1e-6))
                                << name << ": typed " << key << " = " << value << ", solved "
                                << own.at(key);
                        }
                        // Six typed digits move the triangle by far less than this.
                        originalFound =
                            originalFound ||
                            std::all_of(kKeys.begin(), kKeys.end(), [&](const char* key) {
                                return relativelyNear(own.at(key), exact.at(key), 1e-3);
                            });
                    }
                    // A triple that is not determinable may validly yield another triangle, so the
                    // original is demanded only when the triple fixes the answer.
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
