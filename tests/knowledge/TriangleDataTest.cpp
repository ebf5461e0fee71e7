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

const FormulaList& triangleFormulas() {
    TavoFormula& catalogue = TavoFormula::shared();
    if (catalogue.currentTopic != "Arbitrary Triangle") {
        catalogue.loadFormulas("Arbitrary Triangle");
    }
    return catalogue.formulas;
}

template <typename Keys>
Numbers only(const Numbers& triangle, const Keys& keys) {
    Numbers subset;
    for (const std::string_view key : keys) {
        subset.emplace(key, triangle.at(std::string(key)));
    }
    return subset;
}

// A formula that chooses between two triangles by a rule no bound can state carries a condition
// that no value of its own searched symbol meets: it is used only while that value is unknown.
bool choosesByItsOwnRule(const Formula& formula) {
    const std::string never = std::string(formula.searched.view()) + " lessThan 0";
    return formula.conditions && std::find(formula.conditions->begin(), formula.conditions->end(),
                                           never) != formula.conditions->end();
}

// Every formula, given the values of a random triangle that meets its conditions, computes that
// triangle's value. Conditions see the given values and the true searched value; conditions on
// other keys stand for values that are still unknown while the formula is used.
TEST(TriangleData, EveryFormulaComputesTheTrueValue) {
    const FormulaList& formulas = triangleFormulas();
    ASSERT_FALSE(formulas.empty());
    std::mt19937 random(20261215);
    for (const Formula& formula : formulas) {
        if (choosesByItsOwnRule(formula)) {
            continue;
        }
        int checked = 0;
        for (int attempt = 0; attempt < 2000 && checked < 40; ++attempt) {
            const Numbers triangle = randomTriangle(random);
            std::vector<std::string> seen(formula.given.begin(), formula.given.end());
            seen.emplace_back(formula.searched.view());
            if (!TavoFormulaCheck::firstApplicableFormula({formula},
                                                          valuesOf(only(triangle, seen)))) {
                continue;
            }
            ++checked;
            const double computed =
                formula.calculate(valuesOf(only(triangle, formula.given)), std::nullopt).value;
            const double truth = triangle.at(std::string(formula.searched.view()));
            ASSERT_NEAR(computed, truth, 1e-9 * std::fabs(truth))
                << formula.identifier << ": " << formula.latex;
        }
        EXPECT_GE(checked, 40) << formula.identifier << " meets too few triangles";
    }
}

// Twice the areas of the triangles with the heights hi, hj and the perimeter U: the roots x of
// Heron's formula 4 x^2 = U (U - 2a)(U - 2b)(U - 2c) with a = x / hi, b = x / hj,
// c = U - a - b, found by bisection where all three factors are positive.
std::vector<double> doubledAreasFromTwoHeights(double hi, double hj, double perimeter) {
    const auto excess = [&](double x) {
        const double a = x / hi;
        const double b = x / hj;
        return perimeter * (perimeter - 2 * a) * (perimeter - 2 * b) * (2 * (a + b) - perimeter) -
               4 * x * x;
    };
    const double low = perimeter / (2 * (1 / hi + 1 / hj));
    const double high = perimeter * std::min(hi, hj) / 2;
    constexpr int steps = 4000;
    std::vector<double> roots;
    for (int step = 0; step < steps; ++step) {
        double left = low + (high - low) * step / steps;
        double right = low + (high - low) * (step + 1) / steps;
        if ((excess(left) < 0) == (excess(right) < 0)) {
            continue;
        }
        for (int halving = 0; halving < 100; ++halving) {
            const double middle = (left + right) / 2;
            ((excess(left) < 0) == (excess(middle) < 0) ? left : right) = middle;
        }
        roots.push_back(left);
    }
    return roots;
}

// Two heights and the perimeter fit two triangles; the formulas take the larger, their
// alternatives the smaller.
TEST(TriangleData, TwoHeightsAndThePerimeterGiveBothTriangles) {
    const FormulaList& formulas = triangleFormulas();
    std::vector<Formula> choosing;
    std::copy_if(formulas.begin(), formulas.end(), std::back_inserter(choosing),
                 choosesByItsOwnRule);
    ASSERT_EQ(choosing.size(), 6u);
    std::mt19937 random(11);
    for (const Formula& formula : choosing) {
        ASSERT_EQ(formula.searched, "A");
        ASSERT_EQ(formula.given.size(), 3u);
        for (int sample = 0; sample < 40; ++sample) {
            Numbers triangle = randomTriangle(random);
            if (sample % 2 == 1) {
                // Heights of thousands: intermediate results beyond 1e12 keep their digits.
                triangle = triangleFromAngles(triangle.at("alpha"), triangle.at("beta"), 4000);
            }
            const std::vector<double> roots = doubledAreasFromTwoHeights(
                triangle.at(std::string(formula.given[0])), triangle.at(std::string(formula.given[1])),
                triangle.at("U"));
            ASSERT_FALSE(roots.empty());
            const double expected = formula.alternativeOf
                                        ? *std::min_element(roots.begin(), roots.end()) / 2
                                        : *std::max_element(roots.begin(), roots.end()) / 2;
            const double computed =
                formula.calculate(valuesOf(only(triangle, formula.given)), std::nullopt).value;
            if (roots.size() < 2 && formula.alternativeOf) {
                // One root only: the other triangle does not exist here.
                continue;
            }
            ASSERT_NEAR(computed, expected, 1e-9 * expected) << formula.identifier;
        }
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
    // Lengths of thousands: intermediate results beyond 1e12 keep their digits.
    const std::vector<std::string> order(triangleKeys.begin(), triangleKeys.end());
    for (const double diameter : {10.0, 5000.0}) {
        for (const Case& testCase : cases) {
            const Numbers truth = triangleFromAngles(testCase.alpha, testCase.beta, diameter);
            const Numbers solved = solveThroughCatalogue(only(truth, testCase.given), order);
            for (const std::string& key : triangleKeys) {
                ASSERT_TRUE(solved.contains(key)) << testCase.name << ": no " << key;
                EXPECT_NEAR(solved.at(key), truth.at(key), 1e-8 * truth.at(key))
                    << testCase.name << ", diameter " << diameter << ": " << key;
            }
        }
    }
}

// Combinations of three values that never fix a triangle: the three angles, a side with its
// height and the area, an angle with an adjacent side and the height those two determine.
const std::set<std::set<std::string>> notSolvable = {
    {"alpha", "beta", "gamma"}, {"a", "h_a", "A"},     {"b", "h_b", "A"},    {"c", "h_c", "A"},
    {"alpha", "b", "h_c"},      {"alpha", "c", "h_b"}, {"beta", "a", "h_c"}, {"beta", "c", "h_a"},
    {"gamma", "a", "h_b"},      {"gamma", "b", "h_a"},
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

// Orders of the searched keys that put each key with an applicable formula first in turn, the
// rest sorted: formulas that choose one of two triangles are most likely to act on the first
// pass. Putting first a key that nothing computes yet would repeat the sorted order.
std::vector<std::vector<std::string>> firstPassOrders(const Numbers& given) {
    std::vector<std::string> known;
    for (const auto& [key, value] : given) {
        known.push_back(key);
    }
    const ValuesMap values = valuesOf(given);
    std::vector<std::vector<std::string>> orders = {
        std::vector<std::string>(triangleKeys.begin(), triangleKeys.end())};
    for (const std::string& first : triangleKeys) {
        if (given.contains(first) || !TavoFormulaCheck::firstApplicableFormula(
                                         TavoFormula::shared().candidateFormulas(
                                             "Geometry", "Arbitrary Triangle", first, known),
                                         values)) {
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
                for (const std::vector<std::string>& order : firstPassOrders(given)) {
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
