#include "knowledge/TavoFormula.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace tavo {
namespace {

// Every formula of the triangle's file gives through its compiled form exactly what its text
// gives, for triangles and for values no triangle has (signs, zero, infinity), each value set
// twice so that the later evaluations are replayed from the compilations of the earlier ones.
TEST(CompiledFormulaFile, EveryFormulaMatchesItsText) {
    TavoFormula catalogue;
    catalogue.loadFormulas("Arbitrary Triangle");
    ASSERT_FALSE(catalogue.formulas.empty());
    const std::vector<FormulaValues> valueSets{
        // a=5 b=8 c=7 with its derived values, at full precision.
        {{"a", 5}, {"b", 8}, {"c", 7}, {"alpha", 38.21321070173819}, {"beta", 81.78678929826181},
         {"gamma", 60}, {"h_a", 6.928203230275509}, {"h_b", 4.330127018922193},
         {"h_c", 4.948716593053935}, {"U", 20}, {"A", 17.32050807568877}},
        // Obtuse, with a right angle's exact cases, and two sides and an angle alone.
        {{"a", 3}, {"b", 4}, {"c", 5}, {"alpha", 36.86989764584402}, {"beta", 53.13010235415598},
         {"gamma", 90}, {"U", 12}, {"A", 6}},
        {{"a", 5}, {"b", 7}, {"alpha", 40}},
        {{"a", -2}, {"b", 0}, {"c", 1e300}, {"alpha", -30}, {"beta", 180}, {"gamma", 1e-13},
         {"h_a", std::numeric_limits<double>::infinity()}, {"U", 0.1}, {"A", -0.0}},
    };
    for (const Formula& formula : catalogue.formulas) {
        for (int round = 0; round < 2; ++round) {
            for (const FormulaValues& values : valueSets) {
                const std::optional<double> expected = TavoFormulaCalculation().evaluate(
                    formula.type, formula.given, formula.latex, values);
                const std::optional<double> actual = formula.evaluate(values);
                ASSERT_EQ(expected.has_value(), actual.has_value()) << formula.latex;
                if (expected) {
                    EXPECT_TRUE((std::isnan(*expected) && std::isnan(*actual)) ||
                                std::bit_cast<uint64_t>(*expected) ==
                                    std::bit_cast<uint64_t>(*actual))
                        << formula.latex << ": text " << *expected << ", compiled " << *actual;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tavo
