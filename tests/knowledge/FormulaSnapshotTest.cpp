/*
 * Compares formulas and indexes built into the program with those got by parsing the JSON
 * resources, and checks when TavoFormula may take the built-in ones. Condition helpers flatten a
 * formula's conditions into strings, and expectSameFormulas uses them for the shipped files.
 * Catalogue tests hand over snapshots with useSnapshots before loadFormulas or indexOf, which
 * fills the catalogue's formulas. The index tests then compare whole FormulaIndexData values or
 * look up single slots. The last tests follow the characters behind FormulaText and Formula
 * through copying, moving and destruction.
 */
#include "TempDataFolder.hpp"

#include "knowledge/FormulaSnapshot.hpp"
#include "knowledge/TavoFormula.hpp"
#include "platform/Log.hpp"
#include "platform/ResourceBundle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {
namespace {

using testing::TempDataFolder;

// Gives an empty list both for absent conditions and for present but empty ones, so a caller that
// must tell these apart has to check has_value() as well.
std::vector<std::string> conditionTexts(const Formula& formula) {
    if (!formula.conditions) {
        return {};
    }
    return {formula.conditions->begin(), formula.conditions->end()};
}

// The parsed conditions and the malformed texts, as one text each.
std::vector<std::string> decidedConditions(const Formula& formula) {
    // Parsed conditions come first and malformed ones after them, so the order here can differ
    // from the order in the file, which conditionTexts keeps.
    std::vector<std::string> decided;
    if (formula.conditions) {
        for (const Condition& condition : formula.conditions->parsed()) {
            // The bound is written as the integer holding its bits, so two bounds agree only when
            // every bit does; rounded decimal text could hide a small difference. A bound of 0
            // gives "0", while -0.0 would give another number.
            decided.push_back(std::string(condition.leftSide) + " " +
                              std::string(rawValue(condition.comparison)) + " " +
                              std::to_string(std::bit_cast<uint64_t>(condition.bound)));
        }
        for (const std::string_view text : formula.conditions->malformed()) {
            // The prefix keeps a malformed text from passing for a parsed condition with the same
            // words.
            decided.push_back("malformed: " + std::string(text));
        }
    }
    return decided;
}

// Compares field by field, so a failure names the field that differs. The size check must be an
// ASSERT: it leaves this helper before the loop could index past the end of the shorter list. It
// ends only the helper, so the calling test goes on with its next snapshot.
void expectSameFormulas(const std::vector<Formula>& actual, const std::vector<Formula>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < actual.size(); ++index) {
        const Formula& left = actual[index];
        const Formula& right = expected[index];
        SCOPED_TRACE("formula " + std::to_string(index) + " " + std::string(right.identifier));
        EXPECT_EQ(left.category, right.category);
        EXPECT_EQ(left.subcategory, right.subcategory);
        EXPECT_EQ(left.topic, right.topic);
        EXPECT_EQ(left.type, right.type);
        EXPECT_EQ(left.imageName, right.imageName);
        EXPECT_EQ(left.searched, right.searched);
        EXPECT_EQ(left.given, right.given);
        EXPECT_EQ(left.latex, right.latex);
        EXPECT_EQ(left.identifier, right.identifier);
        // Needed beside the text comparison below, which sees absent and empty conditions as
        // equal.
        EXPECT_EQ(left.conditions.has_value(), right.conditions.has_value());
        EXPECT_EQ(conditionTexts(left), conditionTexts(right));
        EXPECT_EQ(decidedConditions(left), decidedConditions(right));
        EXPECT_EQ(left.description, right.description);
        EXPECT_EQ(left.alternativeOf, right.alternativeOf);
        EXPECT_EQ(left.note, right.note);
    }
}

// Every shipped formula file with a snapshot: the snapshot was taken from the file as it is
// now, and gives what parsing the file gives, field by field (texts with escapes and non-ASCII
// characters included).
TEST(FormulaSnapshot, BuiltInSnapshotsMatchTheShippedFiles) {
    const std::span<const FormulaFileSnapshot> snapshots = builtInFormulaSnapshots();
    // With no snapshots the loop would check nothing and the test would still pass.
    ASSERT_FALSE(snapshots.empty());
    for (const FormulaFileSnapshot& snapshot : snapshots) {
        SCOPED_TRACE(std::string(snapshot.name));
        const auto location = ResourceBundle::shared().path(snapshot.name, "json");
        ASSERT_TRUE(location);
        EXPECT_TRUE(fileHolds(*location, snapshot.source))
            << "the snapshot is older than the file: rebuild";
        // A recorded identity, which a start takes instead of comparing the bytes, is that file's.
        EXPECT_TRUE(!*snapshot.identity || fileIdentity(*location) == *snapshot.identity);
        const std::optional<std::string> text = readFile(*location);
        ASSERT_TRUE(text);
        // The snapshot's formulas are the actual side and the freshly decoded ones the expected
        // side, so a failure message shows the file's value as the expected one.
        expectSameFormulas(formulasOf(snapshot), decodeFormulas(*text));
    }
}

// Every shipped formula file's snapshot holds the index that building it from the file's
// formulas gives, field by field, and a catalogue loading the unchanged file takes it.
TEST(FormulaSnapshot, BuiltInIndexIsTheOneBuiltFromTheFile) {
    for (const FormulaFileSnapshot& snapshot : builtInFormulaSnapshots()) {
        SCOPED_TRACE(std::string(snapshot.name));
        const auto location = ResourceBundle::shared().path(snapshot.name, "json");
        ASSERT_TRUE(location);
        const std::optional<std::string> text = readFile(*location);
        ASSERT_TRUE(text);
        const FormulaIndex built(decodeFormulas(*text));
        // The pointer may be null, as in the hand-made snapshots further down, so it is checked
        // before the next line dereferences it.
        ASSERT_NE(snapshot.index, nullptr);
        // Made from finished index data, this index reports itself constant; the one above, worked
        // out from a list of formulas, does not. isConstant() is what later shows which way a
        // catalogue got its index.
        const FormulaIndex taken(*snapshot.index);
        EXPECT_TRUE(taken.isConstant());
        EXPECT_FALSE(built.isConstant());
        // Two empty indexes would also compare equal, so the comparison below means something only
        // with entries present.
        EXPECT_FALSE(built.data().entries.empty());
        EXPECT_TRUE(taken.data() == built.data());
        EXPECT_EQ(taken.keys()->keys(), built.keys()->keys());

        ASSERT_FALSE(snapshot.formulas.empty());
        // The catalogue is asked by topic, not by file name, so this topic has to lead back to the
        // file of the snapshot under test.
        const std::string_view topic = snapshot.formulas.front().topic;
        TavoFormula catalogue;
        catalogue.useSnapshots(builtInFormulaSnapshots());
        // No loadFormulas call comes before this: indexOf itself loads the topic. The checks on
        // catalogue.formulas below depend on that load having happened.
        EXPECT_TRUE(catalogue.indexOf(topic).isConstant());
        // The catalogue takes the formulas made when the program was built, without a copy.
        ASSERT_EQ(catalogue.formulas.size(), snapshot.built.size());
        // Equal addresses prove that the catalogue refers to the built-in array itself; equal
        // contents would not rule out a copy.
        EXPECT_EQ(catalogue.formulas.data(), snapshot.built.data());
        // Their caches lie apart from them; a copy has caches of its own.
        ASSERT_EQ(snapshot.builtCaches.size(), snapshot.built.size());
        // The last formula is taken because it shows that formulas and caches are paired by
        // position up to the end of both arrays, which have equal length by the check above.
        const Formula& last = catalogue.formulas[catalogue.formulas.size() - 1];
        EXPECT_EQ(last.caches.operator->(), &snapshot.builtCaches.back());
        const Formula copy = last;
        EXPECT_NE(copy.caches.operator->(), last.caches.operator->());
        // Formulas replaced from outside are indexed afresh.
        catalogue.formulas = decodeFormulas(*text);
        // The topic is still the loaded one, so a constant index here would mean that the
        // catalogue kept the snapshot's index for formulas it no longer belongs to.
        EXPECT_FALSE(catalogue.indexOf(topic).isConstant());
        EXPECT_TRUE(catalogue.indexOf(topic).data() == built.data());
    }
}

// The comparison of two indexes tells apart a change in any one of their arrays.
TEST(FormulaSnapshot, IndexesDifferingInOneArrayAreNotTheSame) {
    const std::optional<std::string> text =
        readFile(*ResourceBundle::shared().path("f_arbitraryTriangle", "json"));
    ASSERT_TRUE(text);
    const FormulaIndex built(decodeFormulas(*text));
    const FormulaIndexData& original = built.data();
    // The calls to front() and back() below need at least one element in these arrays.
    ASSERT_FALSE(original.conditions.empty());
    ASSERT_FALSE(original.positions.empty());
    // Each altered array is a named local that lives until the end of the test, so the cases may
    // refer to it whether they copy or view it. Only the last key changes, which a comparison that
    // stops early would miss.
    std::vector<std::string_view> keys(original.keys.begin(), original.keys.end());
    keys.back() = "another";
    std::vector<uint64_t> prints(original.keyPrints.begin(), original.keyPrints.end());
    prints.front() ^= 1;
    std::vector<FormulaIndexData::Run> computing(original.computing.begin(),
                                                 original.computing.end());
    ++computing.front().count;
    std::vector<FormulaIndexData::Entry> entries(original.entries.begin(), original.entries.end());
    entries.back().malformed = !entries.back().malformed;
    std::vector<FormulaIndexData::SlotCondition> conditions(original.conditions.begin(),
                                                            original.conditions.end());
    // Moves the bound to the neighbouring double in the direction of 1e9, the smallest change
    // possible; a comparison with a tolerance would not notice it.
    conditions.front().bound = std::nextafter(conditions.front().bound, 1e9);
    std::vector<uint32_t> parts(original.parts.begin(), original.parts.end());
    // All remaining parts stay equal, so only a comparison that also looks at the length can tell
    // the difference.
    parts.pop_back();
    std::vector<uint32_t> positions(original.positions.begin(), original.positions.end());
    // The same values in another order. This makes a difference only if the first and last
    // positions are unequal.
    std::swap(positions.front(), positions.back());
    // Applies one change to a fresh copy of the original data, so no case carries over the change
    // of another.
    const auto changed = [&original](auto change) {
        FormulaIndexData data = original;
        change(data);
        return data;
    };
    const std::array cases = {
        std::pair{"a key", changed([&](FormulaIndexData& data) { data.keys = keys; })},
        std::pair{"a key's print",
                  changed([&](FormulaIndexData& data) { data.keyPrints = prints; })},
        std::pair{"a run of candidates",
                  changed([&](FormulaIndexData& data) { data.computing = computing; })},
        std::pair{"an entry", changed([&](FormulaIndexData& data) { data.entries = entries; })},
        std::pair{"a bound's last bit",
                  changed([&](FormulaIndexData& data) { data.conditions = conditions; })},
        std::pair{"a part fewer", changed([&](FormulaIndexData& data) { data.parts = parts; })},
        std::pair{"two positions swapped",
                  changed([&](FormulaIndexData& data) { data.positions = positions; })},
        std::pair{"one place no more",
                  changed([](FormulaIndexData& data) { data.onePlace = !data.onePlace; })},
    };
    // An unchanged copy has to be equal; otherwise a comparison that always answers false would
    // pass every case below.
    EXPECT_TRUE(changed([](FormulaIndexData&) {}) == original);
    for (const auto& [label, data] : cases) {
        EXPECT_FALSE(data == original) << label;
    }
}

// Keys told apart by their length and first seven bytes, and longer keys sharing those.
TEST(FormulaIndex, FindsTheSlotOfEveryKeyAndNoneForOthers) {
    // "abcdefgh" and "abcdefgx" have the same length and the same first seven characters, so only
    // the eighth tells them apart. "abcdefghijk" shares those seven as well but is longer.
    Formula formula;
    formula.searched = "abcdefgh";
    formula.given = {"a", "abcdefg", "abcdefgx", "abcdefghijk", "h_a", "ab"};
    const FormulaIndex index(std::vector<Formula>{formula});
    for (const std::string& key : index.keys()->keys()) {
        // Both checks are needed: two lookups that each fail to find the key would also agree with
        // each other.
        EXPECT_EQ(index.slotOf(key), index.keys()->slotOf(key)) << key;
        EXPECT_NE(index.slotOf(key), KeySlots::kNoSlot) << key;
    }
    // These are near misses: "abcdefgz" and "abcdefg_" differ from real keys only in the eighth
    // character, "abcdefghij" and "abcdefghijkl" are one character shorter and longer than
    // "abcdefghijk", and the empty text has no characters to compare.
    for (const std::string_view other :
         {"", "b", "abcdefgz", "abcdefghij", "abcdefghijkl", "h_b", "abcdefg_"}) {
        EXPECT_EQ(index.slotOf(other), KeySlots::kNoSlot) << other;
    }
    // Only the searched key is computed by the formula; a given key has a slot but no candidates.
    EXPECT_EQ(index.computing("abcdefgh").size(), 1u);
    EXPECT_TRUE(index.computing("abcdefgx").empty());
    // The mask has a bit for every slot except that of the searched key. With seven keys the full
    // mask is 128 - 1 = 127; if the searched key had slot 2, 127 - 4 = 123 would remain.
    EXPECT_EQ(index.givenMask(0), (uint64_t{1} << index.keys()->size()) - 1 -
                                      (uint64_t{1} << index.slotOf("abcdefgh")));
}

// A snapshot whose formulas differ from what its source text parses to, so that a test can
// tell which of the two a load took.
constexpr std::string_view pyramidText =
    R"([{"category": "Mathematics", "subcategory": "Geometry", "topic": "Pyramid",
"type": "Equation", "imageName": "", "searched": "V", "given": ["a"], "latex": "V = a",
"identifier": "parsed", "description": "caf\u00e9"}])";
constexpr std::array<std::string_view, 2> givenKeys = {"a", "h"};
// The second text has no bound, so it is the malformed one. The record below points to it with
// last(1), so a text added at the end here would become the malformed one instead.
constexpr std::array<std::string_view, 2> conditionList = {"a greaterThan 0", "h lessThan"};
constexpr std::array<ConditionRecord, 1> parsedList = {
    ConditionRecord{"a", RuleKey::greaterThan, 0}};
// Two formulas stand against one in the source text, so the count also shows which was loaded. The
// second record leaves out conditions, alternative and note, which covers absent fields.
constexpr std::array<FormulaRecord, 2> snapshotRecords = {
    FormulaRecord{"Mathematics",
                  "Geometry",
                  "Pyramid",
                  "Relation",
                  "image",
                  "V",
                  givenKeys,
                  "V = a h",
                  "fromSnapshot",
                  true,
                  {conditionList, std::span<const std::string_view>(conditionList).last(1),
                   parsedList},
                  "d",
                  "plain",
                  "note",
                  {}},
    FormulaRecord{"Mathematics",
                  "Geometry",
                  "Pyramid",
                  "Equation",
                  "",
                  "V",
                  givenKeys,
                  "V = a",
                  "plain",
                  false,
                  {},
                  "",
                  std::nullopt,
                  std::nullopt,
                  {}}};
// The first entry pairs the valid empty list "[]" with no records. Neither entry has an index, so
// a load that takes its formulas still has to build one.
constexpr std::array<FormulaFileSnapshot, 2> testSnapshots = {
    FormulaFileSnapshot{"f_sphereCalculator", "[]", {}, nullptr},
    FormulaFileSnapshot{"f_pyramid", pyramidText, snapshotRecords, nullptr}};

class FormulaSnapshotLoad : public TempDataFolder {};

TEST_F(FormulaSnapshotLoad, TakenOnlyWhileTheFileHoldsTheSnapshotsText) {
    // "parsed" and "edited" both have six letters, so the file keeps its size and only a look at
    // its content can reveal the edit.
    std::string sameLengthEdit(pyramidText);
    sameLengthEdit.replace(sameLengthEdit.find("parsed"), 6, "edited");
    struct Case {
        std::string_view label;
        std::string file;
        std::optional<std::string> identifier;  // absent: the load fails
    };
    // An added space or a byte order mark leaves the JSON readable, so the file is parsed instead.
    // Cutting the last character removes the closing bracket, and an empty file holds no JSON at
    // all, so these two loads fail.
    const std::array cases = {
        Case{"unchanged", std::string(pyramidText), "fromSnapshot"},
        Case{"one word changed, same length", sameLengthEdit, "edited"},
        Case{"a byte appended", std::string(pyramidText) + " ", "parsed"},
        Case{"a byte order mark in front", "\xEF\xBB\xBF" + std::string(pyramidText), "parsed"},
        Case{"cut short", std::string(pyramidText.substr(0, pyramidText.size() - 1)), std::nullopt},
        Case{"empty", "", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.label));
        writeResource("f_pyramid", test.file);
        // A new catalogue for each case, so that nothing loaded by an earlier case can answer for
        // this one.
        TavoFormula catalogue;
        catalogue.useSnapshots(testSnapshots);
        ScopedLogCapture log;
        catalogue.loadFormulas("Pyramid");
        if (!test.identifier) {
            // A failed load leaves no topic set and logs one line. The case ends here because
            // there is no formula to look at.
            EXPECT_FALSE(catalogue.currentTopic);
            EXPECT_EQ(log.lines().size(), 1u) << "rejected as without a snapshot";
            continue;
        }
        ASSERT_FALSE(catalogue.formulas.empty());
        EXPECT_EQ(catalogue.currentTopic, "Pyramid");
        EXPECT_EQ(catalogue.formulas[0].identifier, *test.identifier);
        // The snapshot's malformed condition is reported as a parsed file's would be.
        EXPECT_EQ(log.lines().size(), *test.identifier == "fromSnapshot" ? 1u : 0u);
    }
}

// A snapshot's index stands for its own formulas only: a file that is not its text gets an
// index built from what the file holds.
TEST_F(FormulaSnapshotLoad, TakesTheIndexOnlyWithTheSnapshotsFormulas) {
    // The snapshot below stores a pointer into this index, so it has to outlive every catalogue
    // that uses the snapshot.
    const FormulaIndex written(formulasOf(testSnapshots[1]));
    std::array snapshots = testSnapshots;
    snapshots[1].index = &written.data();
    struct Case {
        std::string_view label;
        std::string file;
        bool constant;
        uint32_t computingV;  // the position of the formula computing V
    };
    // Both snapshot formulas search V, but only the one at position 1 is listed as computing it.
    // The parsed file has a single formula, at position 0, so an index taken from the wrong source
    // would point past its end.
    const std::array cases = {
        Case{"unchanged", std::string(pyramidText), true, 1},
        Case{"a byte appended", std::string(pyramidText) + " ", false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.label));
        writeResource("f_pyramid", test.file);
        TavoFormula catalogue;
        catalogue.useSnapshots(snapshots);
        const FormulaIndex& index = catalogue.indexOf("Pyramid");
        EXPECT_EQ(index.isConstant(), test.constant);
        // Whichever way the index came about, it must equal one worked out anew from the formulas
        // the catalogue now holds.
        EXPECT_TRUE(index.data() == FormulaIndex(catalogue.formulas).data());
        const std::span<const uint32_t> computing = index.computing("V");
        EXPECT_EQ(std::vector<uint32_t>(computing.begin(), computing.end()),
                  std::vector<uint32_t>{test.computingV});
    }
}

TEST_F(FormulaSnapshotLoad, GivesEveryFieldAndStillNeedsTheFile) {
    TavoFormula catalogue;
    catalogue.useSnapshots(testSnapshots);
    {
        ScopedLogCapture log;
        catalogue.loadFormulas("Pyramid");
        EXPECT_FALSE(catalogue.currentTopic) << "no file, no formulas, snapshot or not";
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // The same catalogue is used again after the failed load, which shows that a failure does not
    // prevent a later load of the topic.
    writeResource("f_pyramid", pyramidText);
    catalogue.loadFormulas("Pyramid");
    // The source text holds one formula, so a count of two shows that the snapshot was taken.
    ASSERT_EQ(catalogue.formulas.size(), 2u);
    const Formula& formula = catalogue.formulas[0];
    EXPECT_EQ(formula.type, "Relation");
    EXPECT_EQ(formula.imageName, "image");
    EXPECT_EQ(formula.given, (std::vector<std::string>{"a", "h"}));
    EXPECT_EQ(formula.latex, "V = a h");
    EXPECT_EQ(conditionTexts(formula), (std::vector<std::string>{"a greaterThan 0", "h lessThan"}));
    EXPECT_EQ(decidedConditions(formula),
              (std::vector<std::string>{"a greaterThan 0", "malformed: h lessThan"}));
    EXPECT_FALSE(formula.conditionsWellFormed());
    EXPECT_EQ(formula.alternativeOf, "plain");
    EXPECT_EQ(formula.note, "note");
    EXPECT_FALSE(catalogue.formulas[1].conditions);
    EXPECT_FALSE(catalogue.formulas[1].alternativeOf);
    EXPECT_FALSE(catalogue.formulas[1].note);
    const std::vector<const Formula*> candidates =
        catalogue.candidateFormulaRefs("Geometry", "Pyramid", "V", {"a", "h"});
    ASSERT_EQ(candidates.size(), 1u) << "the index is built for the snapshot's formulas";
    EXPECT_EQ(candidates[0]->identifier, "plain");
    // The alternative is found through its alternativeOf, which names the identifier "plain". The
    // result points into the catalogue's own list, hence the comparison by address.
    EXPECT_EQ(catalogue.alternativesOf(*candidates[0]),
              std::vector<const Formula*>{&catalogue.formulas[0]});

    // Loading a second topic replaces the first: the topic changes and the two pyramid formulas
    // are gone.
    writeResource("f_sphereCalculator", "[]");
    catalogue.loadFormulas("Sphere");
    EXPECT_EQ(catalogue.currentTopic, "Sphere") << "an empty file's snapshot is no formula";
    EXPECT_TRUE(catalogue.formulas.empty());
}

// A text viewed in constant data stays a view when copied; a text of its own is copied, keeps
// its characters in place when moved, and is given back once (under ASan a fault shows at once).
TEST(FormulaText, ConstantTextsAreViewedAndOwnTextsCopied) {
    static constexpr std::string_view kConstant = "a constant text of some length";
    const std::string ownText = "a text of its own, of some length";
    const FormulaText constant = FormulaText::constant(kConstant);
    const FormulaText constantCopy = constant;
    EXPECT_EQ(constantCopy.view().data(), kConstant.data());

    // Held in an optional so that the moved-from text can be destroyed by reset() in the middle of
    // the test, while the texts made from it are still in use.
    std::optional<FormulaText> own(FormulaText{ownText});
    const char* ownCharacters = own->view().data();
    FormulaText moved = std::move(*own);
    EXPECT_EQ(moved.view().data(), ownCharacters);
    EXPECT_TRUE(own->empty());
    const FormulaText copy = moved;
    EXPECT_NE(copy.view().data(), ownCharacters);
    // Starts as a constant text so that the assignment covers the change from viewing to owning.
    FormulaText assigned = FormulaText::constant(kConstant);
    assigned = moved;
    // The moved-from text is destroyed and the owner of the characters is overwritten before the
    // copies are read, so a copy that still shared those characters would show up in the checks
    // below.
    own.reset();
    moved = FormulaText::constant(kConstant);
    EXPECT_EQ(copy, ownText);
    EXPECT_EQ(assigned, ownText);
    EXPECT_EQ(moved, kConstant);
    EXPECT_TRUE(FormulaText(std::string()).empty());
}

// Decoded formulas own their texts, given keys and conditions, which the formula views; a copy
// or an assignment views its own, so it outlives the formula it came from. Texts longer than a
// string keeps in place, so that a view into freed memory would show (under ASan at once).
TEST(DecodedFormula, CopiesViewTheirOwnTextsKeysAndConditions) {
    const std::string left = "a_left_side_of_some_length+b_another_one";
    const std::vector<std::string> keys{"a_given_key_of_some_length",
                                        "another_given_key_of_length"};
    std::optional<Formula> original(Formula{});
    original->identifier = std::string("an_identifier_of_some_length");
    original->given = keys;
    original->conditions =
        std::vector<std::string>{left + " lessThan 3", "a_malformed_condition x"};
    // Three ways to get a formula follow: copy construction, assignment over a formula that
    // already owns other texts, and a move. All of them have to happen before the original is
    // destroyed.
    const Formula copy = *original;
    Formula assigned;
    assigned.identifier = std::string("replaced_identifier_of_some_length");
    assigned.conditions = std::vector<std::string>{"x greaterThan 0"};
    assigned.given = {"replaced_given_key_of_some_length"};
    assigned = *original;
    Formula moved = *original;
    const Formula movedTo = std::move(moved);
    EXPECT_TRUE(moved.given.empty()) << "a moved-from formula views nothing it gave away";
    original.reset();
    // Without this, freed memory might still hold the old characters and a dangling view would
    // look right; filled with '#', it would not.
    std::vector<std::string> scribble(8, std::string(64, '#'));  // reuses the freed memory
    for (const Formula* formula : std::array<const Formula*, 3>{&copy, &assigned, &movedTo}) {
        EXPECT_EQ(formula->identifier, "an_identifier_of_some_length");
        EXPECT_EQ(formula->given, FormulaKeys(keys));
        ASSERT_TRUE(formula->conditions);
        EXPECT_EQ(conditionTexts(*formula),
                  (std::vector<std::string>{left + " lessThan 3", "a_malformed_condition x"}));
        // The bound 3 is 1.5 times 2, whose bits as a double are 0x4008000000000000, or
        // 4613937818241073152 in decimal.
        EXPECT_EQ(decidedConditions(*formula),
                  (std::vector<std::string>{left + " lessThan 4613937818241073152",
                                            "malformed: a_malformed_condition x"}));
    }
}

}  // namespace
}  // namespace tavo
