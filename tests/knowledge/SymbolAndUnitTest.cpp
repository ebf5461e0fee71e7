/*
 * Checks how symbol and unit catalogues load their files, answer lookups and behave when a file is
 * missing or bad. Most tests write JSON into the temporary data folder, build a catalogue and look
 * at its answers, its public state and the number of log lines. A symbol catalogue reads a topic
 * at the first lookup or at loadSymbols, whereas a unit catalogue reads its file when constructed,
 * so a unit file must be written first. The typesetting test uses the shared symbol catalogue, and
 * the last test reads the real data files.
 */
#include "TempDataFolder.hpp"

#include "knowledge/Formula.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <array>

namespace tavo {
namespace {

using testing::TempDataFolder;

TEST(TopicTable, MapsTopicTextsExactly) {
    struct Case {
        std::string_view topic;
        std::string_view formulaFile;
        std::string_view symbolFile;
    };
    // The match is exact, case included: "Isosceles triangle" is known with a small t and unknown
    // with a capital one. An unknown topic gives an empty name for both files.
    const std::array cases = {
        Case{"Arbitrary Triangle", "f_arbitraryTriangle", "s_arbitraryTriangle"},
        Case{"Isosceles triangle", "f_isoscelesTriangle", "s_isoscelesTriangle"},
        Case{"Isosceles Triangle", "", ""},
        Case{"Sphere", "f_sphereCalculator", "s_sphereCalculator"},
        Case{"Frustum of a Pyramid", "f_frustumOfAPyramid", "s_frustumOfAPyramid"},
        Case{"arbitrary triangle", "", ""},
        Case{"", "", ""},
    };
    for (const auto& [topic, formulaFile, symbolFile] : cases) {
        EXPECT_EQ(formulaFileName(topic), formulaFile) << topic;
        EXPECT_EQ(symbolFileName(topic), symbolFile) << topic;
    }
}

// Two symbols share the key "r" but differ in LaTeX and rules, so a test can tell which one was
// found. In the raw string "\\text" is a JSON escape that decodes to \text.
constexpr std::string_view sphereSymbols = R"([
  {"category": "Mathematics", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
   "latex": "r_1", "name": "Radius", "unit": "\\text{m}", "rules": {"greaterThan": 0}},
  {"category": "Mathematics", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
   "latex": "r_2", "name": "Radius", "unit": "\\text{m}"},
  {"category": "Mathematics", "subcategory": "Geometry", "topic": "Sphere", "key": "V",
   "latex": "V", "name": "Volume", "unit": "\\text{m}^{3}"}
])";

// One symbol against the three of the sphere: the count alone tells which topic is loaded.
constexpr std::string_view pyramidSymbols = R"([
  {"category": "Mathematics", "subcategory": "Geometry", "topic": "Pyramid", "key": "h",
   "latex": "h", "name": "Height", "unit": "\\text{m}"}
])";

// Adds nothing to the fixture but the suite name, which also becomes part of the temporary
// folder's name.
class SymbolCatalogue : public TempDataFolder {};

TEST_F(SymbolCatalogue, LoadsOnFirstLookupAndThenServesFromMemory) {
    writeResource("s_sphereCalculator", sphereSymbols);
    TavoFormulaSymbol catalogue;
    const std::optional<Symbol> radius = catalogue.findSymbol("Geometry", "Sphere", "r");
    ASSERT_TRUE(radius);
    EXPECT_EQ(radius->latex, "r_1") << "of two symbols with one key the first wins";
    EXPECT_EQ(radius->rules, (std::map<std::string, double>{{"greaterThan", 0}}));
    // With the file gone, another read would fail, so the next lookup can succeed only from
    // memory.
    removeResource("s_sphereCalculator");
    const std::optional<Symbol> volume = catalogue.findSymbol("Geometry", "Sphere", "V");
    ASSERT_TRUE(volume) << "a loaded topic is not read again";
    // A symbol without "rules" has no map at all, rather than an empty one.
    EXPECT_FALSE(volume->rules);
    // The subcategory has to match as well as the topic and key, and in the next line "R" does not
    // find "r".
    EXPECT_FALSE(catalogue.findSymbol("Algebra", "Sphere", "V"));
    EXPECT_FALSE(catalogue.findSymbol("Geometry", "Sphere", "R"));
}

TEST_F(SymbolCatalogue, LookupWithoutCopyFindsTheSameSymbolAndLoadsItsTopic) {
    writeResource("s_sphereCalculator", sphereSymbols);
    TavoFormulaSymbol catalogue;
    const Symbol* radius = catalogue.findSymbolRef("Geometry", "Sphere", "r");
    ASSERT_NE(radius, nullptr) << "the first lookup loads the topic";
    EXPECT_EQ(radius->latex, "r_1") << "of two symbols with one key the first wins";
    // The pointer leads into the catalogue's own list, so it is valid only as long as that element
    // stays in place.
    EXPECT_EQ(radius, &catalogue.symbols.front());
    EXPECT_EQ(catalogue.findSymbolRef("Algebra", "Sphere", "V"), nullptr);
    EXPECT_EQ(catalogue.findSymbolRef("Geometry", "Sphere", "R"), nullptr);
}

TEST_F(SymbolCatalogue, FailedLoadKeepsThePreviousTopicAndIsRetried) {
    writeResource("s_sphereCalculator", sphereSymbols);
    // This file lacks "unit", a required key, and is therefore rejected.
    writeResource("s_pyramid", R"([{"category": "Mathematics", "subcategory": "Geometry",
        "topic": "Pyramid", "key": "h", "latex": "h", "name": "Height"}])");
    TavoFormulaSymbol catalogue;
    catalogue.loadSymbols("Sphere");
    {
        // The inner scope ends this capture before the second one starts below, so each counts
        // only its own lines.
        ScopedLogCapture log;
        EXPECT_FALSE(catalogue.findSymbol("Geometry", "Pyramid", "h"));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // A failed load changes neither the topic nor the symbols, so the two still belong together.
    // As the current topic is not "Pyramid", the next lookup tries the file again and finds the
    // corrected one.
    EXPECT_EQ(catalogue.currentTopic, "Sphere");
    EXPECT_EQ(catalogue.symbols.size(), 3u);

    writeResource("s_pyramid", pyramidSymbols);
    EXPECT_TRUE(catalogue.findSymbol("Geometry", "Pyramid", "h"));
    EXPECT_EQ(catalogue.currentTopic, "Pyramid");

    ScopedLogCapture log;
    // This spelling has no file name in the topic table, so the load fails before there is a file
    // to read; it too is logged once and leaves the loaded topic alone.
    catalogue.loadSymbols("Isosceles Triangle");
    EXPECT_EQ(catalogue.currentTopic, "Pyramid");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("configurationFailed"), std::string::npos);
}

// A formula keeps its typeset text from one step to the next; loading the symbols again
// writes it afresh.
TEST_F(SymbolCatalogue, TypesetFormulaFollowsTheSymbolsLoaded) {
    writeResource("s_pyramid", pyramidSymbols);
    Formula formula;
    formula.subcategory = "Geometry";
    formula.topic = "Pyramid";
    formula.searched = "V";
    formula.given = {"h"};
    formula.latex = "V=h\\cdot h^{2}";
    // displayLatex takes no catalogue, so the test must change the shared one to affect it. That
    // catalogue outlives single tests, hence the explicit load, which reads the file even if the
    // topic is already current.
    TavoFormulaSymbol& symbols = TavoFormulaSymbol::shared();
    symbols.loadSymbols("Pyramid");
    EXPECT_EQ(formula.displayLatex(), "V=h\\cdot h^{2}");
    // The second call has to give the same text as the first, now that the formula has one to
    // keep.
    EXPECT_EQ(formula.displayLatex(), "V=h\\cdot h^{2}");

    std::string renamed(pyramidSymbols);
    // 12 is the length of the text "latex": "h" with its quotes and space, so exactly that member
    // is replaced.
    renamed.replace(renamed.find(R"("latex": "h")"), 12, R"("latex": "H_{0}")");
    writeResource("s_pyramid", renamed);
    EXPECT_EQ(formula.displayLatex(), "V=h\\cdot h^{2}") << "the symbols are not read again";
    symbols.loadSymbols("Pyramid");
    // Both places of h change and the exponent stays with the second. V has no symbol in this file
    // and is left as written.
    EXPECT_EQ(formula.displayLatex(), "V=H_{0}\\cdot H_{0}^{2}");
    const Formula copy = formula;
    EXPECT_EQ(copy.displayLatex(), "V=H_{0}\\cdot H_{0}^{2}");
}

TEST_F(SymbolCatalogue, OneBadFieldRejectsTheWholeFile) {
    // One fault in each file: a missing key, a number and a null in place of strings, a rule that
    // is a string, one that is a boolean, rules as an array, an object at the top level, an
    // element that is no object, and a text cut short.
    const std::array files = {
        R"([{"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
             "latex": "r", "name": "Radius"}])",
        R"([{"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": 5,
             "latex": "r", "name": "Radius", "unit": "m"}])",
        R"([{"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
             "latex": null, "name": "Radius", "unit": "m"}])",
        R"([{"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
             "latex": "r", "name": "Radius", "unit": "m", "rules": {"greaterThan": "0"}}])",
        R"([{"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
             "latex": "r", "name": "Radius", "unit": "m", "rules": {"greaterThan": true}}])",
        R"([{"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
             "latex": "r", "name": "Radius", "unit": "m", "rules": [0]}])",
        R"({"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
             "latex": "r", "name": "Radius", "unit": "m"})",
        R"(["r"])",
        R"([{"category": "M", )",
    };
    writeResource("s_pyramid", pyramidSymbols);
    for (const char* file : files) {
        TavoFormulaSymbol catalogue;
        // A good topic is loaded first, so that there is something for the failed load to
        // preserve.
        catalogue.loadSymbols("Pyramid");
        writeResource("s_sphereCalculator", file);
        // The capture starts after the good load, so the single line it expects comes from the
        // rejected file.
        ScopedLogCapture log;
        catalogue.loadSymbols("Sphere");
        EXPECT_EQ(catalogue.currentTopic, "Pyramid") << file;
        EXPECT_EQ(catalogue.symbols.size(), 1u) << file;
        EXPECT_EQ(log.lines().size(), 1u) << file;
    }
}

// The centimetre's LaTeX differs from its key, which lets a test see which of the two a label
// uses.
constexpr std::string_view threeUnits = R"([
  {"key": "m", "latex": "m", "name": "Metre", "factor": 1},
  {"key": "cm", "latex": "\\mathrm{cm}", "name": "Centimetre", "factor": 0.01},
  {"key": "ft", "latex": "ft", "name": "Foot", "factor": 0.3048}
])";

class UnitCatalogue : public TempDataFolder {};

TEST_F(UnitCatalogue, RelabelsTheWholeWordMetreOnly) {
    writeResource("unitsOfLength", threeUnits);
    struct Case {
        std::optional<std::string> target;
        std::string_view text;
        bool useKey;
        std::string_view expected;
    };
    // With "cm" picked, "m^{2}" becomes "\mathrm{cm}^{2}" from the unit's LaTeX, or "cm^{2}" when
    // useKey is set. Each separate m is replaced, as in "m\cdot m", but "mm" is another word and
    // stays. Without a pick, or with "m" picked, the text is unchanged.
    const std::array cases = {
        Case{std::nullopt, "\\text{m}^{2}", false, "\\text{m}^{2}"},
        Case{"m", "m^{2}", false, "m^{2}"},
        Case{"cm", "m^{2}", false, "\\mathrm{cm}^{2}"},
        Case{"cm", "m^{2}", true, "cm^{2}"},
        Case{"cm", "\\text{m}", true, "\\text{cm}"},
        Case{"ft", "m\\cdot m", true, "ft\\cdot ft"},
        Case{"cm", "mm", false, "mm"},
        Case{"cm", "^{\\circ}", false, "^{\\circ}"},
        Case{"cm", "", false, ""},
    };
    for (const auto& [target, text, useKey, expected] : cases) {
        // A new catalogue for each case keeps one case's pick from reaching the next.
        TavoFormulaUnit catalogue;
        if (target) {
            catalogue.selectUnit(*target);
        }
        EXPECT_EQ(catalogue.unitLabel(text, useKey), expected) << text;
    }
}

TEST_F(UnitCatalogue, PickerRowsAndSelection) {
    writeResource("unitsOfLength", threeUnits);
    TavoFormulaUnit catalogue;
    ASSERT_EQ(catalogue.unitMenuEntries().size(), 3u);
    // The key is filled up with spaces to six characters before the tab: "cm" gets four.
    EXPECT_EQ(catalogue.unitMenuEntries()[1], "cm    \tCentimetre");
    EXPECT_EQ(catalogue.selectedUnitIndex(), 0u) << "the default unit before any pick";
    catalogue.selectUnit(catalogue.unitKey(2));
    EXPECT_EQ(catalogue.selectedUnitIndex(), 2u);
    catalogue.selectUnit("furlong");
    EXPECT_EQ(catalogue.selectedUnitIndex(), 2u) << "an unknown key keeps the target";
    // Index 3 is one past the last unit and gives an empty key instead of reading outside the
    // list.
    EXPECT_EQ(catalogue.unitKey(3), "");
}

TEST_F(UnitCatalogue, MissingOrBrokenFileLeavesNoUnits) {
    // The case without a file must come first, because a file written in one round is still there
    // in the next.
    const std::array<std::optional<std::string_view>, 4> files = {
        std::nullopt,
        R"([{"key": "m", "latex": "m", "name": "Metre"}])",
        R"([{"key": "m", "latex": "m", "name": "Metre", "factor": "1"}])",
        R"([{"key": "m", "latex": "m", "name": "Metre", "factor": false}])",
    };
    for (const std::optional<std::string_view>& file : files) {
        if (file) {
            writeResource("unitsOfLength", *file);
        }
        // The capture has to exist before the catalogue, whose constructor reads the file and logs
        // the failure.
        ScopedLogCapture log;
        TavoFormulaUnit catalogue;
        EXPECT_TRUE(catalogue.units.empty());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(catalogue.selectedUnitIndex());
        // With no units there is nothing to pick, so the call has no effect and the label keeps
        // its metre.
        catalogue.selectUnit("m");
        EXPECT_EQ(catalogue.unitLabel("m^{2}", true), "m^{2}");
    }
    writeResource("unitsOfLength",
                  R"([{"key": "cm", "latex": "cm", "name": "C", "factor": 0.01}])");
    // This list loads, but it has no "m" to stand as the default, so no index is selected.
    EXPECT_FALSE(TavoFormulaUnit().selectedUnitIndex()) << "a list without the default unit";
}

// The shipped files: every field key of the triangle has its symbol, lengths and the area are
// written in "m" so that they follow the picked unit, and angles are not.
TEST(ShippedSymbolsAndUnits, EveryTriangleKeyHasASymbolThatFollowsTheUnit) {
    // This is a plain TEST without the temporary folder, so the catalogues read from the resource
    // bundle's own data directory.
    TavoFormulaUnit units;
    units.selectUnit("cm");
    // The target is set only if the pick succeeded, so this also shows that the real unit file has
    // "cm".
    ASSERT_TRUE(units.targetUnit);
    // Keys differ by case: "a" is a length, while "A" carries the square that marks an area.
    const std::array<std::pair<std::string_view, std::string_view>, 11> cases = {{
        {"alpha", "^{\\circ}"},
        {"beta", "^{\\circ}"},
        {"gamma", "^{\\circ}"},
        {"a", "\\text{cm}"},
        {"b", "\\text{cm}"},
        {"c", "\\text{cm}"},
        {"h_a", "\\text{cm}"},
        {"h_b", "\\text{cm}"},
        {"h_c", "\\text{cm}"},
        {"U", "\\text{cm}"},
        {"A", "\\text{cm}^{2}"},
    }};
    TavoFormulaSymbol symbols;
    for (const auto& [key, unit] : cases) {
        const std::optional<Symbol> symbol =
            symbols.findSymbol("Geometry", "Arbitrary Triangle", key);
        ASSERT_TRUE(symbol) << key;
        EXPECT_EQ(units.unitLabel(symbol->unit, false), unit) << key;
    }
    // The index is optional and is dereferenced below, so its presence is checked first.
    ASSERT_TRUE(units.selectedUnitIndex());
    units.selectUnit("m");
    EXPECT_EQ(units.units[*units.selectedUnitIndex()].factor, 1);
}

}  // namespace
}  // namespace tavo
