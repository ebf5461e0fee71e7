/*
 * Tests how formulas are loaded from JSON topic files and looked up, and how one formula is turned
 * into text and into a number. The catalogue tests write a topic's file into the test's data
 * folder and then query a TavoFormula, which reads the file on the first query, so writing has to
 * come before asking. The text and value tests build a Formula by hand instead. They share one
 * unit catalogue, whose selected unit has to be reset between cases.
 */
#include "TempDataFolder.hpp"
#include "TriangleTestSupport.hpp"

#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "platform/Log.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>

namespace tavo {
namespace {

using testing::digit;
using testing::TempDataFolder;

// One formula object of a file; `extra` is spliced in as further members.
std::string formulaJson(std::string_view identifier, std::string_view searched,
                        std::string_view given, std::string_view extra = "",
                        std::string_view subcategory = "Geometry",
                        std::string_view topic = "Pyramid") {
    // Doubled braces come out as single ones, and the last placeholder takes `extra`, which must
    // therefore bring its own leading comma. `given` goes in as raw JSON, so a test can also pass
    // a wrong type such as a plain string. `searched` is used twice, as the member and as the left
    // side of the equation.
    return fmt::format(
        R"({{"category": "Mathematics", "subcategory": "{}", "topic": "{}", "type": "Equation",
             "imageName": "", "searched": "{}", "given": {}, "latex": "{} = 1",
             "identifier": "{}", "description": ""{}}})",
        subcategory, topic, searched, given, searched, identifier, extra);
}

// Copies the names into strings of their own, because callers pass temporary candidate lists. The
// order is kept, so a comparison with the result checks file order too.
std::vector<std::string> identifiers(std::span<const Formula> formulas) {
    std::vector<std::string> names;
    for (const Formula& formula : formulas) {
        names.emplace_back(formula.identifier);
    }
    return names;
}

class FormulaCatalogue : public TempDataFolder {
  protected:
    // The formulas differ from one another in one respect at a time: v0 needs nothing, v1 needs
    // two keys, v2 is of another subcategory, v3 of another topic, and h1 computes another key. v5
    // repeats the category member and is still expected among the Geometry pyramids.
    void writePyramid() const {
        writeResource("f_pyramid",
                      "[" + formulaJson("v0", "V", "[]") + "," +
                          formulaJson("v1", "V", R"(["a", "h"])") + "," +
                          formulaJson("v2", "V", R"(["a"])", "", "Algebra") + "," +
                          formulaJson("v3", "V", R"(["a"])", "", "Geometry", "Sphere") + "," +
                          formulaJson("h1", "h", R"(["a"])") + "," +
                          formulaJson("v5", "V", R"(["a"])", R"(, "category": "Other")") + "]");
    }
};

// A formula is a candidate when its given keys are a subset of the available ones. Surplus keys do
// no harm: "h", "a" and "x" together admit v1, which needs "a" and "h", next to v0 and v5.
TEST_F(FormulaCatalogue, CandidatesNeedEveryGivenKeyAndTheExactTopic) {
    writePyramid();
    struct Case {
        std::string_view searched;
        std::vector<std::string> available;
        std::vector<std::string> expected;
    };
    // The last row has both keys available but searches "a", which no formula computes, so nothing
    // may come back.
    const std::array cases = {
        Case{"V", {}, {"v0"}},          Case{"V", {"h"}, {"v0"}},
        Case{"V", {"a"}, {"v0", "v5"}}, Case{"V", {"h", "a", "x"}, {"v0", "v1", "v5"}},
        Case{"h", {"a"}, {"h1"}},       Case{"a", {"a", "h"}, {}},
    };
    TavoFormula catalogue;
    for (const auto& [searched, available, expected] : cases) {
        EXPECT_EQ(
            identifiers(catalogue.candidateFormulas("Geometry", "Pyramid", searched, available)),
            expected)
            << searched << " from " << available.size() << " keys";
    }
    // The test writes no file for this topic, and the query is expected to come back empty rather
    // than throw.
    EXPECT_TRUE(catalogue.candidateFormulas("Geometry", "Circular Cone", "V", {"a"}).empty());
}

// With 64 distinct keys one bit per key still fills a single 64-bit word; with 65 the last key,
// k64, needs a bit beyond it. Both sizes must give the same kind of answer.
TEST_F(FormulaCatalogue, CandidatesFromFilesWithUpToAndMoreThan64GivenKeys) {
    // One formula per key k0, k1, ... and one given the second and the last key.
    for (const int keys : {64, 65}) {
        const std::string last = fmt::format("k{}", keys - 1);
        std::string file = "[";
        for (int index = 0; index < keys; ++index) {
            // Each of these objects ends in a comma, which is valid JSON only because the "pair"
            // formula is appended after the loop.
            file +=
                formulaJson(fmt::format("f{}", index), "V", fmt::format(R"(["k{}"])", index)) + ",";
        }
        file += formulaJson("pair", "V", fmt::format(R"(["k1", "{}"])", last)) + "]";
        writeResource("f_pyramid", file);
        // The file is rewritten under the same name for the second size, so a new catalogue is
        // needed: one that had loaded the topic would keep the 64-key formulas.
        TavoFormula catalogue;
        // "pair" also needs k1, which is missing here, so the formula of the last key stands
        // alone: f63 or f64.
        EXPECT_EQ(identifiers(catalogue.candidateFormulas("Geometry", "Pyramid", "V", {last})),
                  std::vector<std::string>{"f" + std::to_string(keys - 1)})
            << keys << " keys";
        // The available keys come unordered and include "x", which the file does not know. The
        // result still follows the file: f1, the last one, then "pair".
        EXPECT_EQ(
            identifiers(catalogue.candidateFormulas("Geometry", "Pyramid", "V", {"x", last, "k1"})),
            (std::vector<std::string>{"f1", "f" + std::to_string(keys - 1), "pair"}))
            << keys << " keys";
        // Every formula of this file needs at least one key, so an unknown key alone admits none.
        EXPECT_TRUE(catalogue.candidateFormulas("Geometry", "Pyramid", "V", {"x"}).empty());
        // Every formula of this file is of one place, which is not the one asked for.
        EXPECT_TRUE(catalogue.candidateFormulas("Algebra", "Pyramid", "V", {last}).empty());
    }
}

// The same vector object is passed for both topics, so whatever a lookup works out about the keys
// for one topic must not be carried into the other.
TEST_F(FormulaCatalogue, TheSameAvailableKeysCountAfreshInAnotherTopic) {
    writePyramid();
    writeResource("f_sphereCalculator",
                  "[" + formulaJson("s1", "V", R"(["r"])", "", "Geometry", "Sphere") + "]");
    TavoFormula catalogue;
    // "r" is given to no pyramid formula, and to the sphere's only one.
    const std::vector<std::string> available{"r"};
    // The second round asks for the pyramid after the sphere has been loaded, which covers the
    // change of topic in both directions.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(identifiers(catalogue.candidateFormulas("Geometry", "Pyramid", "V", available)),
                  std::vector<std::string>{"v0"});
        EXPECT_EQ(identifiers(catalogue.candidateFormulas("Geometry", "Sphere", "V", available)),
                  std::vector<std::string>{"s1"});
    }
}

// Follows one catalogue through a change of topic, a deleted file and a failing load; the steps
// build on each other and cannot be reordered.
TEST_F(FormulaCatalogue, LoadsOneTopicAtATimeAndKeepsItWhenALoadFails) {
    writePyramid();
    writeResource("f_sphereCalculator",
                  "[" + formulaJson("s1", "V", R"(["r"])", "", "Geometry", "Sphere") + "]");
    TavoFormula catalogue;
    // Without available keys v0 is the one match, as it needs none.
    EXPECT_EQ(catalogue.candidateFormulas("Geometry", "Pyramid", "V", {}).size(), 1u);
    EXPECT_EQ(identifiers(catalogue.candidateFormulas("Geometry", "Sphere", "V", {"r"})),
              std::vector<std::string>{"s1"});
    EXPECT_EQ(identifiers(catalogue.formulas), std::vector<std::string>{"s1"})
        << "the second topic replaces the first completely";

    removeResource("f_sphereCalculator");
    EXPECT_EQ(catalogue.candidateFormulas("Geometry", "Sphere", "V", {"r"}).size(), 1u)
        << "a loaded topic is not read again";

    // Here "given" is a string instead of a list. The pyramid was replaced by the sphere earlier,
    // so this query has to read the file again and meets the bad version.
    writeResource("f_pyramid", "[" + formulaJson("v0", "V", R"("a")") + "]");
    // Capturing starts after the earlier queries, so the one line counted below belongs to the
    // failing load.
    ScopedLogCapture log;
    EXPECT_TRUE(catalogue.candidateFormulas("Geometry", "Pyramid", "V", {"a"}).empty());
    EXPECT_EQ(log.lines().size(), 1u);
    // A failed load returns no candidates but leaves the previous topic and its formulas in place.
    EXPECT_EQ(catalogue.currentTopic, "Sphere");
    EXPECT_EQ(catalogue.formulas.size(), 1u);
}

// Builds fifteen faulty files, ten with a missing member and five with a wrong type or shape, and
// expects every one to be refused as a whole.
TEST_F(FormulaCatalogue, OneBadFieldRejectsTheWholeFile) {
    const std::array<std::string_view, 10> required = {
        "category", "subcategory", "topic", "type",       "imageName",
        "searched", "given",       "latex", "identifier", "description"};
    std::vector<std::string> files;
    for (std::string_view key : required) {
        // The same object without `key`, built by hand so that every other key stays.
        nlohmann::json object = nlohmann::json::parse(formulaJson("x", "V", "[]"));
        object.erase(std::string(key));
        // The faulty object follows a correct one, so a loader that kept what it had read before
        // the fault would be noticed.
        files.push_back("[" + formulaJson("ok", "V", "[]") + "," + object.dump() + "]");
    }
    files.push_back("[" + formulaJson("x", "V", R"(["a", 1])") + "]");
    files.push_back("[" + formulaJson("x", "V", "[]", R"(, "conditions": "a lessThan 1")") + "]");
    files.push_back("[" + formulaJson("x", "V", "[]", R"(, "conditions": [1])") + "]");
    // A member of the wrong type in an object that lacks the other ones; the array itself is well
    // formed.
    files.push_back(R"([{"type": 1}])");
    // The outermost value has to be an array, so an object is refused even when it is empty.
    files.push_back("{}");

    writeResource("f_sphereCalculator",
                  "[" + formulaJson("s1", "V", "[]", "", "Geometry", "Sphere") + "]");
    for (const std::string& file : files) {
        TavoFormula catalogue;
        // Loading the sphere first gives the catalogue a known state; if the topic is still
        // "Sphere" after the second load, the pyramid file was rejected.
        catalogue.loadFormulas("Sphere");
        writeResource("f_pyramid", file);
        ScopedLogCapture log;
        catalogue.loadFormulas("Pyramid");
        EXPECT_EQ(catalogue.currentTopic, "Sphere") << file;
        EXPECT_EQ(log.lines().size(), 1u) << file;
    }

    // A null counts like a missing member, unlike the string and the list of numbers refused
    // above.
    writeResource("f_pyramid", "[" + formulaJson("x", "V", "[]", R"(, "conditions": null)") + "]");
    TavoFormula catalogue;
    catalogue.loadFormulas("Pyramid");
    // Has to be an assertion that stops the test, because the next check reads the first formula
    // and would run past an empty list.
    ASSERT_EQ(catalogue.currentTopic, "Pyramid") << "conditions are optional";
    EXPECT_FALSE(catalogue.formulas[0].conditions);
}

// The text operations use the shipped symbols of the triangle and the shared unit catalogue.
Formula triangleFormula(std::string latex, std::vector<std::string> given,
                        std::string type = "Equation") {
    Formula formula;
    formula.subcategory = "Geometry";
    formula.topic = "Arbitrary Triangle";
    formula.type = std::move(type);
    // The searched key is fixed to "A"; a test with another left side overwrites it afterwards.
    formula.searched = "A";
    formula.given = std::move(given);
    formula.latex = std::move(latex);
    return formula;
}

// The expected text is the right side alone, which is why it starts with the space after "=". A
// value before an exponent is bracketed so that the power covers number and unit: a^{2} with a = 5
// becomes (5 m)^{2}.
TEST(FormulaText, PutsValuesWithUnitsInForWholeWordsOnly) {
    struct Case {
        std::string latex;
        std::vector<std::string> given;
        std::optional<int> places;
        std::optional<std::string> unit;
        std::string_view expected;
    };
    // Without a number of places, b = 2.718281828459045 is written with ten decimals, with two it
    // becomes 2.72. A selected "cm" relabels the length and leaves the angle in degrees. A key
    // that is not given, such as b in the row without "=", stays a letter even though a value for
    // it exists.
    const std::array cases = {
        Case{"A = a^{2}", {"a"}, std::nullopt, std::nullopt, " (5 \\text{m})^{2}"},
        Case{"A = a^{2}", {"a"}, std::nullopt, "cm", " (5 \\text{cm})^{2}"},
        Case{"A = a\\cdot b",
             {"a", "b"},
             std::nullopt,
             std::nullopt,
             " 5 \\text{m}\\cdot 2.7182818285 \\text{m}"},
        Case{"A = a\\cdot b", {"a", "b"}, 2, std::nullopt, " 5 \\text{m}\\cdot 2.72 \\text{m}"},
        Case{"A = h_a+\\frac{a}{2}+alpha",
             {"a"},
             std::nullopt,
             std::nullopt,
             " h_a+\\frac{5 \\text{m}}{2}+alpha"},
        Case{"A = \\sin(alpha)", {"alpha"}, std::nullopt, "cm", " \\sin(30 ^{\\circ})"},
        Case{"a\\cdot b", {"a"}, std::nullopt, std::nullopt, "5 \\text{m}\\cdot b"},
        // Every key at its start, middle and end, and the last side of "=" that is not empty.
        Case{"A = a+a_a+a^{a}+a",
             {"a"},
             std::nullopt,
             std::nullopt,
             " 5 \\text{m}+a_a+(5 \\text{m})^{5 \\text{m}}+5 \\text{m}"},
        Case{"A = a =", {"a"}, std::nullopt, std::nullopt, " 5 \\text{m} "},
        Case{"=", {"a"}, std::nullopt, std::nullopt, ""},
        // A section sign in the formula itself takes the value as well.
        Case{"A = a\xC2\xA7^{2}",
             {"a"},
             std::nullopt,
             std::nullopt,
             " 5 \\text{m}(5 \\text{m})^{2}"},
    };
    const ValuesMap values = {
        {"a", digit(5)}, {"b", digit(2.718281828459045)}, {"alpha", digit(30)}};
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    for (const auto& [latex, given, places, unit, expected] : cases) {
        // The unit catalogue is shared, so a "cm" chosen by one row would otherwise show up in the
        // next.
        units.targetUnit.reset();
        if (unit) {
            units.selectUnit(*unit);
        }
        EXPECT_EQ(triangleFormula(latex, given).substitutedLatex(values, places), expected)
            << latex;
    }
    // Leaves no selected unit behind for tests that run later in the same process.
    units.targetUnit.reset();
}

TEST(FormulaText, TypesetsKeysAsTheirSymbols) {
    Formula formula = triangleFormula(
        "gamma = \\arccos(\\frac{a^{2}+b^{2}-c^{2}}{2\\cdot a\\cdot b})", {"a", "b", "c"});
    // gamma is not among the given keys; it becomes a symbol because it is the searched one.
    formula.searched = "gamma";
    EXPECT_EQ(formula.displayLatex(),
              "\\gamma = \\arccos(\\frac{a^{2}+b^{2}-c^{2}}{2\\cdot a\\cdot b})");
    formula = triangleFormula("h_a = c\\cdot \\sin(beta)+x", {"c", "beta", "x"});
    formula.searched = "h_a";
    EXPECT_EQ(formula.displayLatex(), "h_a = c\\cdot \\sin(\\beta)+x")
        << "a key without a symbol stays as it is";

    // In a relation the letter x of the formula takes the value of the given key: beta = -4 turns
    // the numerator x into -4, without unit or brackets. The searched alpha becomes its symbol on
    // both sides.
    Formula relation = triangleFormula("alpha = \\frac{x}{2}+alpha", {"beta"}, "Relation");
    relation.searched = "alpha";
    EXPECT_EQ(relation.relationLatex({{"beta", digit(-4)}}, std::nullopt),
              "\\alpha = \\frac{-4}{2}+\\alpha");
    // With no given key there is nothing to put in for x, so the letter stays.
    relation.given = {};
    EXPECT_EQ(relation.relationLatex({}, std::nullopt), "\\alpha = \\frac{x}{2}+\\alpha");
}

TEST(FormulaValue, RoundsHalfAwayFromZeroAndReportsRounding) {
    struct Case {
        std::string latex;
        std::optional<int> places;
        double value;
        bool rounded;
    };
    // For very large and very small results the places count in the mantissa: 707106.781 times
    // 10^12 is 7.07106781e17 and becomes 7.07e17 at two places. The flag tells whether digits were
    // lost, so 1.25 at two places and 3.14159e-6 at five report no rounding.
    const std::array cases = {
        Case{"A = 0.125", 2, 0.13, true},
        Case{"A = -0.125", 2, -0.13, true},
        Case{"A = 0.5", 0, 1, true},
        Case{"A = 1.25", 2, 1.25, false},
        Case{"A = \\frac{1}{3}", std::nullopt, 0.333333333333, false},
        Case{"A = \\frac{1}{3}", 4, 0.3333, true},
        // Very large and very small values keep as many digits of their mantissa.
        Case{"A = 707106.781\\cdot 10^{12}", 2, 7.07e17, true},
        Case{"A = \\frac{3.14159}{1000000}", 2, 3.14e-6, true},
        Case{"A = \\frac{3.14159}{1000000}", 5, 3.14159e-6, false},
        Case{"A = 10^{300}\\cdot 3.14159", 2, 3.14e300, true},
        Case{"A = a\\cdot 2", std::nullopt, 4 * 3.141592653589793, false},
    };
    Digit twoPi;
    // The number is the factor z times its constants, here 2 times pi, so "a\cdot 2" is expected
    // to give 4 pi.
    twoPi.z = 2;
    twoPi.zConstants = {NaturalConstant::pi()};
    const ValuesMap values = {{"a", std::make_shared<Digit>(twoPi)}};
    for (const auto& [latex, places, value, rounded] : cases) {
        const FormulaValue result = triangleFormula(latex, {"a"}).calculate(values, places);
        // The tolerance is absolute. Near 7e17 neighbouring doubles lie 128 apart, so the large
        // rows in effect demand the exact double.
        EXPECT_NEAR(result.value, value, 1e-11) << latex;
        EXPECT_EQ(result.rounded, rounded) << latex;
    }
    // A root of a negative number and an unknown key both yield NaN, marked as rounded, whether or
    // not places are asked for.
    for (const std::optional<int> places : {std::optional<int>{}, std::optional<int>{2}}) {
        for (const char* latex : {"A = \\sqrt{-4}", "A = q+1"}) {
            const FormulaValue result = triangleFormula(latex, {}).calculate(values, places);
            EXPECT_TRUE(std::isnan(result.value)) << latex;
            EXPECT_TRUE(result.rounded) << latex;
        }
    }
}

}  // namespace
}  // namespace tavo
