/*
 * Compares two ways of writing a formula's LaTeX with numbers put in. A StepValueTexts takes each
 * value through add, numbersOf then fills a list of replacements for one formula, and
 * appendSubstitutedLatex puts that formula's last side, with the replacements, behind the text a
 * step already holds. The result must equal what substitutedLatex writes straight from the values.
 * The formula catalogue and the target unit are shared objects, so a unit chosen in one test has
 * to be taken back before the next.
 */
#include "solver/StepValueTexts.hpp"

#include "core/TavoStringOutput.hpp"
#include "knowledge/Formula.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaUnit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

constexpr std::string_view kSubcategory = "Geometry";
constexpr std::string_view kTopic = "Arbitrary Triangle";

DigitRef digit(double z, double n = 1, NaturalConstants constants = {}) {
    auto made = std::make_shared<Digit>();
    made->z = z;
    made->n = n;
    made->zConstants = std::move(constants);
    return made;
}

// Texts written once per value and put in after a step's first part read as the values put in
// by key, for every formula of the file, in both units and at both kinds of places.
TEST(StepValueTexts, PutInAsTheValuesByKey) {
    TavoFormula& catalogue = TavoFormula::shared();
    const std::shared_ptr<const KeySlots> keys = catalogue.indexOf(kTopic).keys();
    // Without formulas the loops below would compare nothing and the test would pass.
    ASSERT_FALSE(catalogue.formulas.empty());
    // The first set is the triangle with sides 5, 8 and 7. The second holds awkward values:
    // negative, tiny and huge numbers, an n other than 1, constants, a null pointer for h_a, a
    // default Digit for h_b and no h_c.
    const std::vector<ValuesMap> valueSets{
        {{"a", digit(5)}, {"b", digit(8)}, {"c", digit(7)}, {"alpha", digit(38.21)},
         {"beta", digit(81.79)}, {"gamma", digit(60)}, {"h_a", digit(6.93)}, {"h_b", digit(4.33)},
         {"h_c", digit(4.95)}, {"U", digit(20)}, {"A", digit(17.32)}},
        {{"a", digit(-3, 4)}, {"b", digit(2, 1, {NaturalConstant::pi()})}, {"c", digit(1e-9)},
         {"alpha", digit(1, 3)}, {"beta", digit(2e13)}, {"gamma", digit(-0.5)},
         {"U", digit(7, -2)}, {"A", digit(3, 2, {NaturalConstant::e()})}, {"h_a", nullptr},
         {"h_b", std::make_shared<Digit>()}},
    };
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    std::vector<KeyReplacement> numbers;
    for (const char* unit : {"", "ft"}) {
        units.targetUnit.reset();
        if (*unit != '\0') {
            units.selectUnit(unit);
        }
        for (const std::optional<int> places : {std::optional<int>(2), std::optional<int>()}) {
            for (const ValuesMap& values : valueSets) {
                // The texts take their places in the constructor, so each round builds its own.
                // Where substitutedLatex gets no places, the texts are written with 10, and both
                // must read alike.
                StepValueTexts texts(keys, kSubcategory, kTopic, places.value_or(10));
                for (const auto& [key, value] : values) {
                    // A null value gets no text here, yet substitutedLatex still receives the map
                    // with the null in it; the formula must come out the same.
                    if (value) {
                        texts.add(key, *value);
                    }
                }
                for (const Formula& formula : catalogue.formulas) {
                    texts.numbersOf(formula, numbers);
                    std::string step = "first part";
                    formula.appendSubstitutedLatex(step, numbers);
                    EXPECT_EQ(step, "first part" + formula.substitutedLatex(values, places))
                        << formula.latex << " in " << unit;
                }
            }
        }
    }
    // The next test expects \text{m}, which a unit left at ft would spoil.
    units.targetUnit.reset();
}

// Only the last side of "=" that is not empty is put after what the step holds already.
TEST(StepValueTexts, KeepsTheLastSideAfterTheStepsText) {
    struct Case {
        std::string latex;
        std::string expected;
    };
    // In "a=b=" the side behind the last sign is empty, so "b" is kept and a's number is dropped
    // with its side. Spaces of the kept side stay: "A = a =" gives " 5 \text{m} ". No text is
    // added for b, so it stays a letter.
    const std::vector<Case> cases{
        {"A = a\\cdot b", " 5 \\text{m}\\cdot b"},
        {"a\\cdot b", "5 \\text{m}\\cdot b"},
        {"A = a =", " 5 \\text{m} "},
        {"A = a==", " 5 \\text{m}"},
        {"a=b=", "b"},
        {"=", ""},
        {"==", ""},
        {"", ""},
    };
    const std::shared_ptr<const KeySlots> keys = TavoFormula::shared().indexOf(kTopic).keys();
    StepValueTexts texts(keys, kSubcategory, kTopic, 2);
    texts.add("a", *digit(5));
    std::vector<KeyReplacement> numbers;
    for (const Case& sample : cases) {
        Formula formula;
        formula.subcategory = std::string(kSubcategory);
        formula.topic = std::string(kTopic);
        formula.type = "Equation";
        formula.given = {"a"};
        formula.latex = sample.latex;
        texts.numbersOf(formula, numbers);
        // The step's own text ends in "=", so the search for the last side must stay within the
        // formula and leave this part whole.
        std::string step = "\\ldots =";
        formula.appendSubstitutedLatex(step, numbers);
        EXPECT_EQ(step, "\\ldots =" + sample.expected) << sample.latex;
    }
}

// A derived value that is not negative is put into later steps as its own step's result reads,
// which the derivation writes once for both.
TEST(StepValueTexts, AResultReadsAsItsValueWhenNotNegative) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 0.005 and 0.004999 lie on either side of the rounding limit at 2 places, 9.999 carries over
    // to 10 there, and 1e-9 vanishes.
    for (const double value :
         {0.0, 5.0, 38.2132, 0.005, 0.004999, 1e-9, 2e13, 123456789012.5, 9.999, nan, infinity}) {
        for (const int places : {0, 2, 10}) {
            for (const char* unit : {"", "\\text{m}"}) {
                Digit plain;
                plain.z = value;
                EXPECT_EQ(TavoStringOutput::numberLatex(value, {}, "", unit, places, true, false),
                          plain.latexText(unit, false, false, places))
                    << value << " at " << places;
            }
        }
    }
}

}  // namespace
}  // namespace tavo
