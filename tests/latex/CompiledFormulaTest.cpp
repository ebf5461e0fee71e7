#include "latex/CompiledFormula.hpp"
#include "latex/CompiledFormulaCache.hpp"
#include "latex/ReductionTrace.hpp"
#include "latex/SlotValues.hpp"
#include "latex/TapeRecords.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string describe(const std::optional<double>& result) {
    if (!result) {
        return "no result";
    }
    return std::to_string(*result) + " (bits " + std::to_string(std::bit_cast<uint64_t>(*result)) +
           ")";
}

// A table of every key of the value sets and one more, which no value has.
std::shared_ptr<const KeySlots> keySlotsOf(const std::vector<FormulaValues>& valueSets) {
    std::vector<std::string> keys{"zz"};
    for (const FormulaValues& values : valueSets) {
        for (const auto& [key, value] : values) {
            keys.push_back(key);
        }
    }
    return std::make_shared<const KeySlots>(std::move(keys));
}

// The compiled form against the text, value set after value set and each set three times, so
// that the later ones are replayed from a compilation where one holds (a formula compiles on its
// fourth evaluation).
void expectSameAsText(const std::string& type, const std::vector<std::string>& given,
                      const std::string& latex, const std::vector<FormulaValues>& valueSets,
                      CompiledFormula& compiled) {
    const std::shared_ptr<const KeySlots> keys = keySlotsOf(valueSets);
    for (int round = 0; round < 3; ++round) {
        for (const FormulaValues& values : valueSets) {
            const std::optional<double> expected =
                TavoFormulaCalculation().evaluate(type, given, latex, values);
            // Values of plain keys go the shorter ways, by plain key and by slot, which must come
            // to the same.
            const std::optional<PlainKeyValues> plain = PlainKeyValues::of(values);
            const std::optional<SlotValues> slots = SlotValues::of(keys, values);
            const std::optional<double> actual = plain && round == 1   ? compiled.evaluate(*plain)
                                                 : slots && round == 2 ? compiled.evaluate(*slots)
                                                                       : compiled.evaluate(values);
            const bool same = expected && actual ? (std::isnan(*expected) && std::isnan(*actual)) ||
                                                       std::bit_cast<uint64_t>(*expected) ==
                                                           std::bit_cast<uint64_t>(*actual)
                                                 : expected.has_value() == actual.has_value();
            EXPECT_TRUE(same) << latex << ": text " << describe(expected) << ", compiled "
                              << describe(actual) << " (a=" << values.begin()->second << ")";
        }
    }
}

struct Case {
    const char* latex;
    std::vector<FormulaValues> valueSets;
    bool compiles;  // whether the first value set gets a compilation
};

TEST(CompiledFormula, BitIdenticalToTheText) {
    const std::vector<Case> cases{
        // Triangle formulas with their usual values, and signs that change the text's shape.
        {"a = \\sqrt{b^{2}+c^{2}-2\\cdot b\\cdot c\\cdot \\cos(alpha)}",
         {{{"b", 8}, {"c", 7}, {"alpha", 38.21}},
          {{"b", 8}, {"c", 7}, {"alpha", 120}},
          {{"b", 8}, {"c", 7}, {"alpha", 90}},
          {{"b", -8}, {"c", 7}, {"alpha", 10}}},
         true},
        {"alpha = \\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c})",
         {{{"a", 5}, {"b", 8}, {"c", 7}},
          {{"a", 14}, {"b", 8}, {"c", 7}},
          {{"a", 1e-9}, {"b", 3e-9}, {"c", 2.5e-9}},
          {{"a", 1e200}, {"b", 1e200}, {"c", 1e200}}},
         true},
        {"alpha = 180-beta-gamma",
         {{{"beta", 60}, {"gamma", 40}},
          {{"beta", -60}, {"gamma", 40}},
          {{"beta", 180}, {"gamma", 0}},
          {{"beta", 90}, {"gamma", 90.0000000000001}}},
         true},
        {"A = \\sqrt{s\\cdot(s-a)\\cdot(s-b)\\cdot(s-c)}",
         {{{"s", 10}, {"a", 5}, {"b", 8}, {"c", 7}}, {{"s", 10}, {"a", 12}, {"b", 8}, {"c", 7}}},
         true},
        {"A = \\frac{1}{2}\\cdot a\\cdot h_a",
         {{{"a", 5}, {"h_a", 3.2}}, {{"a", 0.1}, {"h_a", 0.3}}},
         true},
        // A power of a negative value: the sign stays outside, -3^{2} is -9.
        {"a^{2}+(b)^{2}",
         {{{"a", -3}, {"b", 2}}, {{"a", -3}, {"b", -3}}, {{"a", 3}, {"b", 2}}},
         true},
        // Infinities are put in as the largest double; an infinite result is written as a word.
        {"\\tan(a)\\cdot b",
         {{{"a", 45}, {"b", kInfinity}},
          {{"a", 90}, {"b", 2}},
          {{"a", 90}, {"b", -2}},
          {{"a", 135}, {"b", -kInfinity}}},
         true},
        // An exact angle has no neighbours with results of the same signs: left to the text.
        {"\\tan(a)+1", {{{"a", 90}}, {{"a", 90.5}}}, false},
        // A negative result that rounds to zero is written "(0)"; adding it leaves the other
        // number as it was, so the sum's source cannot be told and the first values do not
        // compile.
        {"a-b+1",
         {{{"a", 1e-13}, {"b", 2e-13}}, {{"a", 1}, {"b", 2}}, {{"a", 1e-13}, {"b", 3e-13}}},
         false},
        // NaN put in, or computed on the way.
        {"\\sqrt{a}+b",
         {{{"a", -1}, {"b", 2}}, {{"a", kNaN}, {"b", 2}}, {{"a", 4}, {"b", 2}}},
         true},
        // A key that is absent leaves its word in the text: no result.
        {"a+b", {{{"a", 1}}, {{"a", 1}, {"b", 2}}}, true},
        // Equal digits in two places: the evaluator replaces the first occurrence of the text it
        // computed, which the same digits elsewhere can take.
        {"(a)^{2}+(b)", {{{"a", 5}, {"b", 5}}, {{"a", -5}, {"b", -5}}}, false},
        {"12+a\\cdot\\frac{b+3}{2}", {{{"a", 34}, {"b", 2}}, {{"a", 7}, {"b", 2}}}, false},
        // A tiny value subtracted from a huge one leaves the huge one: which of the two equal
        // numbers a product takes cannot be told from the digits, so these values do not compile,
        // and other values of the same signs get a compilation of their own.
        {"b = \\frac{U\\cdot \\left(U-2\\cdot c\\right)}{2\\cdot \\left(U-c\\cdot "
         "\\left(1+\\cos(alpha)\\right)\\right)}",
         {{{"U", 2.8953561168289872e+181}, {"c", 1.0829495966070238e-234}, {"alpha", 2.1e221}},
          {{"U", 20}, {"c", 7}, {"alpha", 38.2}}},
         false},
        // A subexpression the text holds twice gives two equal results of one computation:
        // either is the operand, so the formula compiles.
        {"c = \\frac{U\\cdot \\sin(gamma)}{\\sin(gamma)+\\sin(alpha)+\\sin(beta)}",
         {{{"U", 20}, {"alpha", 38.21}, {"beta", 81.79}, {"gamma", 60}},
          {{"U", 20}, {"alpha", 38.21}, {"beta", -81.79}, {"gamma", 60}}},
         true},
        {"A = \\frac{\\sqrt{\\left(a+b+c\\right)\\cdot \\left(b+c-a\\right)}\\cdot "
         "\\sqrt{\\left(a+c-b\\right)\\cdot \\left(a+b-c\\right)}}{4}",
         {{{"a", 5}, {"b", 8}, {"c", 7}}, {{"a", 5}, {"b", 8}, {"c", 17}}},
         true},
        // The text the evaluator looks for may stand earlier with other digits: for the values
        // of the last set, U-a ("20-1") occurs inside the difference before it ("120-1"), and
        // the evaluator computes that instead.
        {"alpha = \\arccos(\\frac{h_b^{2}+h_c^{2}-a^{2}\\cdot "
         "\\left(\\frac{h_b+h_c}{U-a}\\right)^{2}}"
         "{2\\cdot h_b\\cdot h_c})",
         {{{"a", 5}, {"h_b", 4.330127018922194}, {"h_c", 4.948716593053935}, {"U", 20}},
          {{"a", 6}, {"h_b", 4.1}, {"h_c", 5.2}, {"U", 21}},
          {{"a", 1}, {"h_b", 10}, {"h_c", 4.47213595499958}, {"U", 20}}},
         true},
        // Nothing to compute: a tape of no inputs, constants or steps.
        {"y=", {{{"a", 5}}}, true},
        {"y=\\alpha", {{{"a", 5}}}, true},
        // Digits put in next to other digits run together with them.
        {"(a)3+1", {{{"a", 5}}, {{"a", 2.5}}}, false},
        {"a.5\\cdot2", {{{"a", 5}}, {{"a", 2.5}}}, false},
    };
    for (const Case& test : cases) {
        CompiledFormula compiled("Equation", {}, test.latex);
        expectSameAsText("Equation", {}, test.latex, test.valueSets, compiled);
        // The same from its saved bytes, replayed in place.
        const std::string saved = compiled.saved();
        std::optional<CompiledFormula> restored =
            CompiledFormula::restored("Equation", {}, test.latex, saved);
        ASSERT_TRUE(restored) << test.latex;
        EXPECT_EQ(restored->compiledPatterns(), compiled.compiledPatterns()) << test.latex;
        expectSameAsText("Equation", {}, test.latex, test.valueSets, *restored);
        // Evaluated often enough for any formula that compiles at all to be compiled.
        CompiledFormula first("Equation", {}, test.latex);
        for (int use = 0; use < 8; ++use) {
            (void)first.evaluate(test.valueSets.front());
        }
        EXPECT_EQ(first.compiledPatterns() > 0, test.compiles) << test.latex;
    }
}

// A text of more words than an evaluation keeps on its stack, whose replay needs more values
// than a replay keeps on its stack: both take their room from the heap instead.
TEST(CompiledFormula, TextsOfManyWordsAndSteps) {
    std::string latex = "y = k0";
    FormulaValues values{{"k0", 0.5}};
    for (int index = 1; index < 100; ++index) {
        const std::string key = "k" + std::to_string(index);
        latex += (index % 2 == 0 ? "+" : "\\cdot ") + key;
        values[key] = index + 0.25;
    }
    FormulaValues negative = values;
    negative["k7"] = -7.25;
    CompiledFormula compiled("Equation", {}, latex);
    expectSameAsText("Equation", {}, latex, {values, negative}, compiled);
    EXPECT_GT(compiled.compiledPatterns(), 0U);
    const std::string saved = compiled.saved();
    std::optional<CompiledFormula> restored =
        CompiledFormula::restored("Equation", {}, latex, saved);
    ASSERT_TRUE(restored);
    expectSameAsText("Equation", {}, latex, {values, negative}, *restored);
}

TEST(ReductionTrace, TextOccursAtAPlaceOfTheSameShape) {
    struct Place {
        bool startsWithDigits;
        bool endsWithDigits;
        std::vector<std::string_view> target;
        std::vector<std::string_view> place;
        bool occurs;
    };
    const std::vector<Place> cases{
        // "20-1" in "120-1...": the first run may end a longer one, the last begin one.
        {true, true, {"20", "1"}, {"120", "1"}, true},
        {true, true, {"20", "1"}, {"120", "15"}, true},
        {true, true, {"20", "1"}, {"21", "1"}, false},
        {true, true, {"20", "1"}, {"120", "21"}, false},
        {true, true, {"2.5", "1"}, {"12.5", "1.75"}, true},
        // A run between other characters must be the whole run.
        {false, false, {"20", "1"}, {"120", "1"}, false},
        {false, false, {"20", "1"}, {"20", "1"}, true},
        {false, true, {"20", "1"}, {"20", "15"}, true},
        {false, true, {"20", "1"}, {"120", "1"}, false},
        {true, false, {"20", "1"}, {"120", "15"}, false},
        {true, true, {"3", "20", "1"}, {"13", "200", "1"}, false},
        {true, true, {"3", "20", "1"}, {"13", "20", "10"}, true},
        // A text of one run stands wherever that run does.
        {true, true, {"20"}, {"1205"}, true},
    };
    for (const Place& test : cases) {
        EXPECT_EQ(
            detail::occursAt(test.startsWithDigits, test.endsWithDigits, test.target, test.place),
            test.occurs)
            << test.target.front() << " in " << test.place.front();
    }
}

TEST(CompiledFormula, RelationsAndOtherTypes) {
    const std::vector<FormulaValues> valueSets{
        {{"a", 5}, {"x", 100}}, {{"a", -0.5}}, {{"b", 2}}, {{"a", 0}}};
    for (const char* type : {"Relation", "Other"}) {
        for (const char* latex : {"y = 2\\cdot x+1", "\\arcsin(x)", "3+4"}) {
            CompiledFormula compiled(type, {"a"}, latex);
            expectSameAsText(type, {"a"}, latex, valueSets, compiled);
        }
    }
    CompiledFormula noGiven("Relation", {}, "x+1");
    EXPECT_FALSE(noGiven.evaluate({{"x", 1}}).has_value());
}

TEST(CompiledFormula, KeysThatAreNoPlainWordsAreLeftToTheText) {
    const std::vector<FormulaValues> valueSets{{{"a", 2}, {"\\beta", 3}}, {{"a", 2}, {"1", 4}}};
    for (const char* latex : {"a+\\beta", "a+1"}) {
        CompiledFormula compiled("Equation", {}, latex);
        expectSameAsText("Equation", {}, latex, valueSets, compiled);
        EXPECT_EQ(compiled.compiledPatterns(), 0u) << latex;
    }
    EXPECT_FALSE(PlainKeyValues::of({{"a", 2}, {"\\beta", 3}}).has_value());
    EXPECT_FALSE(PlainKeyValues::of({{"1", 4}}).has_value());
    EXPECT_TRUE(PlainKeyValues::of({{"a", 2}, {"h_a", 3}, {"U", 4}}).has_value());
}

TEST(SlotValues, TakeOnlyPlainKeysOfTheirTable) {
    const auto keys =
        std::make_shared<const KeySlots>(std::vector<std::string>{"b", "a", "\\beta", "h_a", "a"});
    EXPECT_EQ(keys->keys(), (std::vector<std::string>{"\\beta", "a", "b", "h_a"}));
    EXPECT_EQ(keys->slotOf("b"), 2u);
    EXPECT_EQ(keys->slotOf("c"), KeySlots::kNoSlot);
    EXPECT_EQ(keys->slotOf(""), KeySlots::kNoSlot);

    const FormulaValues someKeys{{"a", 2}, {"h_a", -0.0}};
    const std::optional<SlotValues> slots = SlotValues::of(keys, someKeys);
    ASSERT_TRUE(slots);
    EXPECT_EQ(slots->known(), 0b1010u);
    EXPECT_EQ(slots->at(1), 2);
    EXPECT_TRUE(std::signbit(slots->at(3)));
    EXPECT_FALSE(slots->isKnown(2));
    EXPECT_FALSE(slots->isKnown(KeySlots::kNoSlot));
    EXPECT_TRUE(SlotValues::of(keys, {}));

    EXPECT_FALSE(SlotValues::of(keys, {{"a", 2}, {"c", 3}})) << "a key without a slot";
    EXPECT_FALSE(SlotValues::of(keys, {{"\\beta", 3}})) << "a key that is no plain word";
    std::vector<std::string> many;
    for (int index = 0; index <= 64; ++index) {
        many.push_back("k" + std::to_string(index));
    }
    const auto tooMany = std::make_shared<const KeySlots>(many);
    EXPECT_FALSE(tooMany->fitsMask());
    // Many keys share buckets of the look-up: each is still found at its own slot.
    for (uint32_t slot = 0; slot < tooMany->size(); ++slot) {
        EXPECT_EQ(tooMany->slotOf(tooMany->keys()[slot]), slot);
    }
    EXPECT_EQ(tooMany->slotOf("k65"), KeySlots::kNoSlot);
    EXPECT_EQ(tooMany->slotOf("k"), KeySlots::kNoSlot);
    EXPECT_FALSE(SlotValues::of(tooMany, {{"k1", 1}})) << "more keys than bits";
}

// A value added by slot reads as the same values built afresh: known, with its number, through
// the evaluation as well; a key without a slot or no plain word takes nothing.
TEST(SlotValues, TakeOneNewValueBySlot) {
    const auto keys = std::make_shared<const KeySlots>(
        std::vector<std::string>{"\\beta", "a", "b", "h_a"});
    FormulaValues values{{"a", 2}};
    std::optional<SlotValues> slots = SlotValues::of(keys, values);
    ASSERT_TRUE(slots);
    values["h_a"] = -0.5;
    ASSERT_TRUE(slots->set(keys->slotOf("h_a"), -0.5));
    const std::optional<SlotValues> afresh = SlotValues::of(keys, values);
    EXPECT_EQ(slots->known(), afresh->known());
    EXPECT_EQ(slots->at(3), -0.5);
    const std::string latex = "a\\cdot h_a+1";
    CompiledFormula compiled("Equation", {}, latex);
    const std::optional<double> result = compiled.evaluate(*slots);
    EXPECT_EQ(result, TavoFormulaCalculation().evaluate("Equation", {}, latex, values));
    EXPECT_EQ(result, std::optional<double>(0));

    EXPECT_FALSE(slots->set(keys->slotOf("\\beta"), 1)) << "no plain word";
    EXPECT_FALSE(slots->set(KeySlots::kNoSlot, 1)) << "no slot";
    EXPECT_EQ(slots->known(), afresh->known());
}

// The words of a text are found again in another table: the same formula read through two tables
// whose slots differ gives the text's result through both.
TEST(CompiledFormula, ReadsValuesByTheSlotsOfEachTable) {
    const std::string latex = "\\frac{a}{b}+c";
    const FormulaValues values{{"a", 1}, {"b", 8}, {"c", -3}};
    const std::optional<double> expected =
        TavoFormulaCalculation().evaluate("Equation", {}, latex, values);
    ASSERT_TRUE(expected);
    const auto plain = std::make_shared<const KeySlots>(std::vector<std::string>{"a", "b", "c"});
    const auto more =
        std::make_shared<const KeySlots>(std::vector<std::string>{"A", "a", "aa", "b", "c"});
    CompiledFormula compiled("Equation", {}, latex);
    compiled.compileOnFirstUse();
    for (int round = 0; round < 2; ++round) {
        for (const auto& keys : {plain, more, plain}) {
            EXPECT_EQ(compiled.evaluate(*SlotValues::of(keys, values)), expected);
        }
    }
    EXPECT_EQ(compiled.compiledPatterns(), 1u);
    // A relation reads its first given key by slot too, and has no result without it.
    CompiledFormula relation("Relation", {"c"}, "2\\cdot x");
    EXPECT_EQ(relation.evaluate(*SlotValues::of(more, values)), -6);
    EXPECT_FALSE(relation.evaluate(*SlotValues::of(more, {{"a", 1}})));
}

// A formula's compilations saved and restored: the restored formula replays without compiling,
// gives the text's results, and saves the very same bytes again.
TEST(CompiledFormula, SavedCompilationsReplayWhenRestored) {
    struct Saved {
        const char* type;
        const char* latex;
        std::vector<FormulaValues> valueSets;  // one sign pattern each
        FormulaValues uncovered;               // of a pattern none of them has
    };
    const std::vector<Saved> cases{
        {"Equation",
         "alpha = \\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c})",
         {{{"a", 5}, {"b", 8}, {"c", 7}}, {{"a", -5}, {"b", 8}, {"c", 7}}},
         {{"a", 5}, {"b", 8}}},
        {"Equation",
         "U = a+b+c",
         {{{"a", 3}, {"b", 4}, {"c", 5}}},
         {{"a", 3}, {"b", -4}, {"c", 5}}},
        {"Relation", "y = 2\\cdot x-1", {{{"a", 5}}, {{"a", -0.25}}}, {{"a", kNaN}}},
        {"Equation", "A = 12", {{}}, {{"\\beta", 1}}},
        // Values of the same signs whose digits put the text of U-a ("20-1") into the
        // difference before it ("120-1"): the restored guard leaves them to the text.
        {"Equation",
         "alpha = \\arccos(\\frac{h_b^{2}+h_c^{2}-a^{2}\\cdot "
         "\\left(\\frac{h_b+h_c}{U-a}\\right)^{2}}"
         "{2\\cdot h_b\\cdot h_c})",
         {{{"a", 5}, {"h_b", 4.330127018922194}, {"h_c", 4.948716593053935}, {"U", 20}}},
         {{"a", 1}, {"h_b", 10}, {"h_c", 4.47213595499958}, {"U", 20}}},
    };
    const std::vector<std::string> givenA{"a"};
    for (const Saved& test : cases) {
        CompiledFormula compiled(test.type, givenA, test.latex);
        compiled.compileOnFirstUse();
        for (const FormulaValues& values : test.valueSets) {
            compiled.evaluate(values);
        }
        const std::string saved = compiled.saved();
        std::optional<CompiledFormula> restored =
            CompiledFormula::restored(test.type, {"a"}, test.latex, saved);
        ASSERT_TRUE(restored) << test.latex;
        EXPECT_EQ(restored->compiledPatterns(), compiled.compiledPatterns()) << test.latex;
        EXPECT_EQ(restored->saved(), saved) << test.latex;
        for (const FormulaValues& values : test.valueSets) {
            FormulaValues varied = values;
            for (auto& [key, value] : varied) {
                value *= 1.0625;
            }
            const std::optional<std::optional<double>> replayed = restored->replayed(varied);
            ASSERT_TRUE(replayed) << test.latex;
            const std::optional<double> expected =
                TavoFormulaCalculation().evaluate(test.type, givenA, test.latex, varied);
            ASSERT_EQ(replayed->has_value(), expected.has_value()) << test.latex;
            if (expected) {
                EXPECT_EQ(std::bit_cast<uint64_t>(**replayed), std::bit_cast<uint64_t>(*expected))
                    << test.latex;
            }
            // Replayed in place, it saves as restored.
            EXPECT_EQ(restored->saved(), saved) << test.latex;
        }
        EXPECT_FALSE(restored->replayed(test.uncovered)) << test.latex;
    }
}

// Bytes that are no saved state restore nothing: every shorter piece of a state, a byte more,
// and values out of their range.
TEST(CompiledFormula, RestoringRefusesBytesThatAreNoState) {
    const char* latex = "c = a+b";
    CompiledFormula compiled("Equation", {"a", "b"}, latex);
    compiled.compileOnFirstUse();
    compiled.evaluate({{"a", 3}, {"b", 4}});
    const std::string saved = compiled.saved();
    ASSERT_EQ(compiled.compiledPatterns(), 1u);
    for (size_t size = 0; size < saved.size(); ++size) {
        EXPECT_FALSE(
            CompiledFormula::restored("Equation", {"a", "b"}, latex, saved.substr(0, size)))
            << size << " bytes";
    }
    EXPECT_FALSE(CompiledFormula::restored("Equation", {"a", "b"}, latex, saved + '\0'));
    // The words "c", "a", "b" and their slots in key order, then one tape: its header, the
    // shapes of the three inputs, no constants, and one step computing a+b.
    const size_t words = sizeof(detail::StateHeader);
    const size_t slots = words + 3 * sizeof(detail::WordRecord);
    const size_t tape = slots + 3 * sizeof(uint32_t);
    const size_t shapes = tape + sizeof(detail::TapeHeader);
    const size_t step = shapes + 3;
    ASSERT_EQ(saved.size(), step + sizeof(detail::StepRecord));
    for (const auto& [position, byte] : std::vector<std::pair<size_t, char>>{
             {0, '\x7F'},                                            // another mark
             {offsetof(detail::StateHeader, size), '\x10'},          // another size
             {offsetof(detail::StateHeader, words), '\x7F'},         // more words than bytes
             {offsetof(detail::StateHeader, tapes), '\x05'},         // tapes not there
             {words + offsetof(detail::WordRecord, begin), '\x7F'},  // a word beyond the text
             {words + offsetof(detail::WordRecord, size), '\x00'},   // an empty word
             {slots, '\x03'},                                        // a slot beyond the words
             {slots + sizeof(uint32_t), '\x01'},                     // a slot twice
             {slots, '\x00'},                                        // the words out of key order
             {tape + offsetof(detail::TapeHeader, steps), '\x02'},   // steps not there
             {tape + offsetof(detail::TapeHeader, end), '\x03'},     // no such end
             {tape + offsetof(detail::TapeHeader, result), '\x04'},  // a result after the last
             {shapes, '\x09'},                                       // no such shape
             {step + offsetof(detail::StepRecord, operation), '\x40'},  // no such operation
             {step + offsetof(detail::StepRecord, negated), '\x04'},    // no such sign
             {step + offsetof(detail::StepRecord, left), '\x03'},       // a result not yet made
         }) {
        std::string broken = saved;
        broken[position] = byte;
        EXPECT_FALSE(CompiledFormula::restored("Equation", {"a", "b"}, latex, broken))
            << "byte " << position;
    }
    EXPECT_FALSE(CompiledFormula::restored("Other", {"a", "b"}, latex, saved))
        << "another type puts no words in";
    EXPECT_TRUE(CompiledFormula::restored("Equation", {"a", "b"}, latex, saved));
}

// A cache checks a state it restores from as restored() does, unless the state is marked as
// checked by the build for the formula's very text (the same characters at the same place);
// even then bytes with another mark or size, or more words than the type puts in, are refused. A refused state leaves the
// evaluation to a fresh compiled form.
TEST(CompiledFormulaCache, ChecksARestoredStateUnlessTheBuildDidForThisText) {
    const std::vector<std::string> given{"a", "b"};
    const std::string latex = "c = a+b";
    const std::string sameText = latex;
    CompiledFormula compiled("Equation", given, latex);
    compiled.compileOnFirstUse();
    compiled.evaluate({{"a", 3}, {"b", 4}});
    const std::string saved = compiled.saved();
    ASSERT_EQ(compiled.compiledPatterns(), 1u);
    const size_t lastStep = saved.size() - sizeof(detail::StepRecord);
    const auto changed = [&saved](size_t position, char byte) {
        std::string broken = saved;
        broken[position] = byte;
        return broken;
    };
    const std::string wordBeyondText =
        changed(sizeof(detail::StateHeader) + offsetof(detail::WordRecord, begin), '\x7F');
    const std::string_view forThisText = latex;
    const std::string_view unchecked;
    struct StateCase {
        const char* label;
        std::string type;
        std::string state;
        std::string_view checkedLatex;
        bool taken;
    };
    const std::vector<StateCase> cases = {
        {"a state, checked at run time", "Equation", saved, unchecked, true},
        {"a state checked by the build", "Equation", saved, forThisText, true},
        {"no such operation, checked at run time", "Equation",
         changed(lastStep + offsetof(detail::StepRecord, operation), '\x40'), unchecked, false},
        {"a word beyond the text, checked for the same characters elsewhere", "Equation",
         wordBeyondText, sameText, false},
        {"another type, which puts no words in", "Other", saved, forThisText, false},
        {"another mark", "Equation", changed(0, '\x7F'), forThisText, false},
        {"another size", "Equation", saved + '\0', forThisText, false},
        {"too short for a header", "Equation", saved.substr(0, sizeof(detail::StateHeader) - 1),
         forThisText, false},
    };
    const FormulaValues values{{"a", 5}, {"b", 6}};
    for (const StateCase& test : cases) {
        SCOPED_TRACE(test.label);
        CompiledFormulaCache cache;
        cache.restoreFrom(test.state, test.checkedLatex);
        EXPECT_EQ(cache.evaluate(test.type, given, latex, values),
                  TavoFormulaCalculation().evaluate(test.type, given, latex, values));
        EXPECT_EQ(cache.saved() == test.state, test.taken);
    }
}

// The cache's compiled form views the formula's texts: given texts at other places, it compiles
// them afresh instead of reading the old ones.
TEST(CompiledFormulaCache, FollowsTheTextsItIsGiven) {
    CompiledFormulaCache cache;
    const std::vector<std::string> given{"a"};
    const std::vector<std::string> otherGiven{"a"};
    const std::string sum = "y = a+1";
    const std::string product = "y = a\\cdot 3";
    const FormulaValues values{{"a", 2}};
    EXPECT_EQ(cache.evaluate("Equation", given, sum, values), 3);
    EXPECT_EQ(cache.evaluate("Equation", given, product, values), 6);
    EXPECT_EQ(cache.evaluate("Relation", otherGiven, "x-1", values), 1);
    EXPECT_EQ(cache.evaluate("Equation", given, sum, values), 3);
}

}  // namespace
}  // namespace tavo
