#include "TriangleTestSupport.hpp"

#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaCheck.hpp"

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tavo {
namespace {

using namespace tavo::testing;

const std::vector<Formula>& triangleFormulas() {
    TavoFormula& catalogue = TavoFormula::shared();
    if (catalogue.currentTopic != "Arbitrary Triangle") {
        catalogue.loadFormulas("Arbitrary Triangle");
    }
    return catalogue.formulas;
}

Numbers only(const Numbers& triangle, const std::vector<std::string>& keys) {
    Numbers subset;
    for (const std::string& key : keys) {
        subset[key] = triangle.at(key);
    }
    return subset;
}

// Every formula, given the values of a random triangle that meets its conditions, computes that
// triangle's value. Conditions see the given values and the true searched value; conditions on
// other keys stand for values that are still unknown while the formula is used.
TEST(TriangleData, EveryFormulaComputesTheTrueValue) {
    const std::vector<Formula>& formulas = triangleFormulas();
    ASSERT_FALSE(formulas.empty());
    std::mt19937 random(20261215);
    for (const Formula& formula : formulas) {
        int checked = 0;
        for (int attempt = 0; attempt < 2000 && checked < 40; ++attempt) {
            const Numbers triangle = randomTriangle(random);
            std::vector<std::string> seen = formula.given;
            seen.push_back(formula.searched);
            if (!TavoFormulaCheck::firstApplicableFormula({formula},
                                                          valuesOf(only(triangle, seen)))) {
                continue;
            }
            ++checked;
            const double computed =
                formula.calculate(valuesOf(only(triangle, formula.given)), std::nullopt).value;
            const double truth = triangle.at(formula.searched);
            ASSERT_NEAR(computed, truth, 1e-9 * std::fabs(truth))
                << formula.identifier << ": " << formula.latex;
        }
        EXPECT_GE(checked, 40) << formula.identifier << " meets too few triangles";
    }
}

// The solver's way, through the catalogue alone, from typical sets of given values.
TEST(TriangleData, SolvesTypicalTrianglesThroughTheCatalogue) {
    struct Case {
        const char* name;
        std::vector<std::string> given;
        double alpha;
        double beta;
    };
    const std::vector<Case> cases = {
        {"three sides", {"a", "b", "c"}, 50, 60},
        {"two sides and the included angle", {"b", "c", "alpha"}, 110, 30},
        {"a side and two angles", {"a", "beta", "gamma"}, 40, 75},
        {"a side, a height and an angle", {"b", "h_b", "alpha"}, 35, 100},
        {"the area and two sides", {"A", "a", "b"}, 70, 60},
        {"three heights", {"h_a", "h_b", "h_c"}, 45, 65},
        {"two angles and a height", {"alpha", "beta", "h_c"}, 30, 120},
        {"a side, its height and the perimeter", {"a", "h_a", "U"}, 80, 60},
        {"perimeter, area and an angle", {"U", "A", "gamma"}, 85, 40},
        {"two sides and an angle opposite the longer", {"a", "b", "alpha"}, 120, 25},
        {"an angle, its side and a further height", {"alpha", "a", "h_b"}, 100, 30},
    };
    std::vector<std::string> order(triangleKeys.begin(), triangleKeys.end());
    for (const Case& testCase : cases) {
        const Numbers truth = triangleFromAngles(testCase.alpha, testCase.beta, 10);
        const Numbers solved = solveThroughCatalogue(only(truth, testCase.given), order);
        for (const std::string& key : triangleKeys) {
            ASSERT_TRUE(solved.contains(key)) << testCase.name << ": no " << key;
            EXPECT_NEAR(solved.at(key), truth.at(key), 1e-8 * truth.at(key))
                << testCase.name << ": " << key;
        }
    }
}

// Combinations of three values that never fix a triangle: the three angles, a side with its
// height and the area, an angle with an adjacent side and the height those two determine; and
// two heights with the perimeter, which need a cubic the file does not hold.
const std::set<std::set<std::string>> notSolvable = {
    {"alpha", "beta", "gamma"}, {"a", "h_a", "A"},     {"b", "h_b", "A"},    {"c", "h_c", "A"},
    {"alpha", "b", "h_c"},      {"alpha", "c", "h_b"}, {"beta", "a", "h_c"}, {"beta", "c", "h_a"},
    {"gamma", "a", "h_b"},      {"gamma", "b", "h_a"}, {"h_a", "h_b", "U"},  {"h_a", "h_c", "U"},
    {"h_b", "h_c", "U"},
};

void forEachCombination(std::size_t size, const auto& visit) {
    std::vector<bool> chosen(triangleKeys.size(), false);
    std::fill(chosen.begin(), chosen.begin() + static_cast<long>(size), true);
    do {
        std::vector<std::string> keys;
        for (std::size_t index = 0; index < chosen.size(); ++index) {
            if (chosen[index]) {
                keys.push_back(triangleKeys[index]);
            }
        }
        visit(keys);
    } while (std::prev_permutation(chosen.begin(), chosen.end()));
}

// Orders of the searched keys that put each of them first in turn, the rest sorted: formulas
// that choose one of two triangles are most likely to act on the first pass.
std::vector<std::vector<std::string>> ordersStartingWithEachOf(
    const std::vector<std::string>& given) {
    std::vector<std::vector<std::string>> orders;
    for (const std::string& first : triangleKeys) {
        if (std::find(given.begin(), given.end(), first) != given.end()) {
            continue;
        }
        std::vector<std::string> order = {first};
        std::copy_if(triangleKeys.begin(), triangleKeys.end(), std::back_inserter(order),
                     [&first](const std::string& key) { return key != first; });
        orders.push_back(std::move(order));
    }
    return orders;
}

// From every combination of three or four values, whichever searched key comes first, the
// catalogue either reaches a whole triangle that keeps the given values (where two fit, one of
// them) or, for the combinations above, stops short; it never reaches a false triangle, and it
// never finds consistent given values contradictory.
TEST(TriangleData, EveryCombinationThatFixesATriangleIsSolved) {
    std::mt19937 random(7);
    for (const auto& [size, samples] :
         {std::pair{std::size_t{3}, 2}, std::pair{std::size_t{4}, 1}}) {
        forEachCombination(size, [&](const std::vector<std::string>& keys) {
            const bool solvable =
                size > 3 || !notSolvable.contains(std::set(keys.begin(), keys.end()));
            const std::string name = fmt::format("{}", fmt::join(keys, ", "));
            for (int sample = 0; sample < samples; ++sample) {
                const Numbers given = only(randomTriangle(random), keys);
                EXPECT_FALSE(TavoFormulaCheck::firstContradiction(
                    valuesOf(given), std::nullopt, "Geometry", "Arbitrary Triangle", 0.1))
                    << name;
                for (const std::vector<std::string>& order : ordersStartingWithEachOf(keys)) {
                    const Numbers solved = solveThroughCatalogue(given, order);
                    if (solvable) {
                        ASSERT_TRUE(isWholeTriangle(solved)) << name << ", first " << order[0];
                    } else {
                        EXPECT_LT(solved.size(), triangleKeys.size()) << name;
                    }
                }
            }
        });
    }
}

}  // namespace
}  // namespace tavo
