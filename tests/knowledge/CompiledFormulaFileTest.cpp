#include "TriangleTestSupport.hpp"

#include "knowledge/FormulaSnapshot.hpp"
#include "knowledge/TavoFormula.hpp"
#include "latex/CompiledFormula.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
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

// Values of many triangles as the solver meets them: every value at full precision, rounded to
// two places and to whole numbers, each set whole, with the formula's given keys alone, and with
// its given and searched keys.
std::vector<FormulaValues> triangleValueSets(const Formula& formula) {
    std::mt19937 random(16);
    std::vector<FormulaValues> sets;
    for (int triangle = 0; triangle < 8; ++triangle) {
        const testing::Numbers numbers = testing::randomTriangle(random);
        for (const double scale : {0.0, 100.0, 1.0}) {
            FormulaValues all;
            for (const auto& [key, value] : numbers) {
                all[key] = scale == 0 ? value : std::round(value * scale) / scale;
            }
            FormulaValues given;
            for (const std::string_view key : formula.given) {
                given.emplace(key, all.at(std::string(key)));
            }
            FormulaValues withSearched = given;
            const std::string searched(formula.searched.view());
            withSearched[searched] = all.at(searched);
            sets.insert(sets.end(), {all, given, withSearched});
        }
    }
    return sets;
}

// The compilations built into the program with the formula file, replayed on the values of many
// other triangles than the calculations that made them, give what the text gives; they are
// saved again byte for byte as restored, and they cover most of a calculation's evaluations.
TEST(CompiledFormulaFile, BuiltInCompilationsMatchTheText) {
    const std::span<const FormulaFileSnapshot> snapshots = builtInFormulaSnapshots();
    const auto file = std::find_if(snapshots.begin(), snapshots.end(), [](const auto& snapshot) {
        return snapshot.name == "f_arbitraryTriangle";
    });
    ASSERT_NE(file, snapshots.end());
    size_t withCompilations = 0;
    size_t replays = 0;
    size_t evaluations = 0;
    for (const FormulaRecord& record : file->formulas) {
        SCOPED_TRACE(std::string(record.latex));
        if (record.compiledState.empty()) {
            continue;  // not evaluated by the calculations at build time
        }
        // The build checked it as restored() checks it, and so it is not checked at run time.
        EXPECT_TRUE(record.compiledStateChecked);
        const std::vector<std::string> given(record.given.begin(), record.given.end());
        std::optional<CompiledFormula> restored = CompiledFormula::restored(
            std::string(record.type), given, std::string(record.latex), record.compiledState);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->saved(), record.compiledState);
        withCompilations += restored->compiledPatterns() > 0 ? 1 : 0;
        Formula formula;
        formula.given = given;
        formula.searched = std::string(record.searched);
        for (const FormulaValues& values : triangleValueSets(formula)) {
            ++evaluations;
            const std::optional<std::optional<double>> replayed = restored->replayed(values);
            if (!replayed) {
                continue;
            }
            ++replays;
            const std::optional<double> expected = TavoFormulaCalculation().evaluate(
                std::string(record.type), given, std::string(record.latex), values);
            ASSERT_EQ(expected.has_value(), replayed->has_value());
            if (expected) {
                EXPECT_TRUE((std::isnan(*expected) && std::isnan(**replayed)) ||
                            std::bit_cast<uint64_t>(*expected) ==
                                std::bit_cast<uint64_t>(**replayed))
                    << "text " << *expected << ", replayed " << **replayed;
            }
        }
    }
    EXPECT_GT(withCompilations, file->formulas.size() / 2);
    EXPECT_GT(replays, evaluations / 2);
}

// A formula of the shipped file, loaded from the built-in snapshot, starts its compiled form from
// the snapshot's compilations (one evaluation leaves them as they are), and so does a copy of it.
TEST(CompiledFormulaFile, FormulasOfTheSnapshotStartWithItsCompilations) {
    const std::span<const FormulaFileSnapshot> snapshots = builtInFormulaSnapshots();
    const auto file = std::find_if(snapshots.begin(), snapshots.end(), [](const auto& snapshot) {
        return snapshot.name == "f_arbitraryTriangle";
    });
    ASSERT_NE(file, snapshots.end());
    TavoFormula catalogue;
    catalogue.useSnapshots(snapshots);
    catalogue.loadFormulas("Arbitrary Triangle");
    ASSERT_EQ(catalogue.formulas.size(), file->formulas.size());
    const FormulaValues values{{"a", 5}, {"b", 8}, {"c", 7}, {"alpha", 38.21}, {"beta", 81.79},
                               {"gamma", 60}, {"h_a", 6.93}, {"h_b", 4.33}, {"h_c", 4.95},
                               {"U", 20}, {"A", 17.32}};
    for (size_t index = 0; index < catalogue.formulas.size(); ++index) {
        const std::string_view state = file->formulas[index].compiledState;
        if (state.empty()) {
            continue;
        }
        const Formula& formula = catalogue.formulas[index];
        SCOPED_TRACE(formula.latex);
        formula.evaluate(values);
        EXPECT_EQ(formula.caches->compiled.saved(), state);
        const Formula copy = formula;
        copy.evaluate(values);
        EXPECT_EQ(copy.caches->compiled.saved(), state);
    }
}

}  // namespace
}  // namespace tavo
