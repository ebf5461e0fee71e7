/*
 * Tests the rounding of numbers, the bounds on values, the choice of a formula by its conditions
 * and the search for given values that contradict a formula. Many questions can be answered in
 * more than one way: by a full check or after one changed value, from digits or plain numbers, by
 * key or by slot. The tests run these ways on the same input and demand the same answer. Those
 * that need formulas write a small pyramid file first and then let a TavoFormula load it, while
 * the last test uses the triangle's own formulas.
 */
#include "TempDataFolder.hpp"
#include "TriangleTestSupport.hpp"

#include "knowledge/BoundsCheck.hpp"
#include "knowledge/FormulaConditions.hpp"
#include "knowledge/FormulaIndex.hpp"
#include "knowledge/RuleKey.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaCheck.hpp"
#include "latex/SlotValues.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace tavo {
namespace {

using testing::digit;
using testing::TempDataFolder;

TEST(Rounding, HalvesAwayFromZeroAtThePlacesAsked) {
    struct Case {
        double value;
        int places;
        double expected;
    };
    const std::array cases = {
        Case{0.125, 2, 0.13},    // an exact half goes away from zero
        Case{-0.125, 2, -0.13},  // on either side
        Case{1.005, 2, 1.0},     // the double lies just below the half
        Case{2.675, 2, 2.68},    // below too, but its product with 100 rounds to the half
        Case{1234.5, 0, 1235},
        Case{0.1 + 0.2, 15, 0.3},
        Case{0.30000000000000004, 16, 0.3000000000000001},  // the product ends in a half
        Case{0.123456789, 22, 0.123456789},  // no digits beyond the place left to round
        Case{0.5, 25, 0.5},                  // a power of ten no double holds exactly
        Case{-7.25, 1, -7.3},
    };
    for (const Case& test : cases) {
        // Compares exactly, without a tolerance: the result has to be the very double that the
        // expected literal denotes.
        EXPECT_EQ(roundHalfAwayFromZero(test.value, test.places), test.expected)
            << test.value << " to " << test.places << " places";
    }
}

// A violation pairs the left side of the rule with a text naming the side on which the value lies.
// The text is the opposite of the rule: breaking "less than 180" reads "greater than 180.0", even
// for a value of exactly 180.
TEST(RuleCheck, ReportsEachViolatedLeftSideWithItsBound) {
    const RuleSet angle = {{"alpha", {{RuleKey::greaterThan, 0}, {RuleKey::lessThan, 180}}}};
    // A left side may be a sum of keys joined by "+". It is tested when all its parts have values.
    const RuleSet sum = {{"a+b", {{RuleKey::lessThan, 10}}}};
    struct Case {
        RuleSet rules;
        ValuesMap values;
        Violations expected;
    };
    // NaN fails both bounds of alpha, yet the left side appears once, with the upper bound. In the
    // last row a = 40 is above 10 by itself, but b is unknown, so the sum is not judged.
    const std::array cases = {
        Case{angle, {{"alpha", digit(180)}}, {{"alpha", "alpha greater than 180.0"}}},
        Case{angle, {{"alpha", digit(0)}}, {{"alpha", "alpha less than 0.0"}}},
        Case{angle, {{"alpha", digit(1)}}, {}},
        Case{angle, {{"alpha", digit(179)}}, {}},
        Case{angle, {{"alpha", digit(NAN)}}, {{"alpha", "alpha greater than 180.0"}}},
        Case{angle, {{"beta", digit(500)}}, {}},
        Case{{{"a", {{RuleKey::greaterThanOrEqual, 0}}}}, {{"a", digit(0)}}, {}},
        Case{{{"a", {{RuleKey::greaterThan, 0}}}}, {{"a", digit(0)}}, {{"a", "a less than 0.0"}}},
        Case{{{"a", {{RuleKey::lessThanOrEqual, 0.5}}}},
             {{"a", digit(0.75)}},
             {{"a", "a greater than 0.5"}}},
        Case{sum, {{"a", digit(4)}, {"b", digit(7)}}, {{"a+b", "a+b greater than 10.0"}}},
        Case{sum, {{"a", digit(4)}, {"b", digit(5)}}, {}},
        Case{sum, {{"a", digit(40)}}, {}},
    };
    for (const auto& [rules, values, expected] : cases) {
        EXPECT_EQ(TavoFormulaCheck::checkRules(values, rules), expected);
        // The same judgement from the plain numbers of the values.
        EXPECT_EQ(TavoFormulaCheck::checkRules(plainValues(values), rules), expected);
        // BoundsCheck answers yes or no without building texts, and must say yes exactly when the
        // full check lists no violation.
        EXPECT_EQ(BoundsCheck(rules).holds(plainValues(values)), expected.empty());
    }
}

// The solver's per-pass test of the bounds: after one value changed only the left sides naming
// it are tested, and a derived value is judged alone. Both must agree with the full check.
TEST(RuleCheck, TestsOfOneChangedValueAgreeWithTheFullCheck) {
    // "b+b" names one key twice, so it can be tested as soon as b is known: 4 gives 8 and is
    // allowed, 4.5 gives 9 and is not.
    const RuleSet rules = {{"alpha", {{RuleKey::greaterThan, 0}, {RuleKey::lessThan, 180}}},
                           {"a", {{RuleKey::greaterThan, 0}}},
                           {"a+b", {{RuleKey::lessThan, 10}}},
                           {"b+b", {{RuleKey::lessThanOrEqual, 8}}}};
    struct Case {
        std::string key;
        double value;
        FormulaValues others;
    };
    const std::array cases = {
        Case{"alpha", 90, {}},
        Case{"alpha", 180, {{"a", 1}}},
        Case{"alpha", NAN, {}},
        Case{"a", 0, {{"alpha", 30}}},
        Case{"a", 3, {{"b", 7}}},  // completes a sum that breaks its bound
        Case{"a", 3, {{"b", 6}}},  // and one that keeps it
        Case{"b", 4, {}},          // twice the value is tested alone as well
        Case{"b", 4.5, {}},
        Case{"b", 8, {{"a", 1}}},        // breaks both sums it is part of
        Case{"beta", -1, {{"a", 5}}},    // no bound names it
        Case{"a", 2, {{"alpha", 200}}},  // an earlier break stays unseen by the changed key
    };
    for (const auto& [key, value, others] : cases) {
        // The changed value is put in before any check runs, so the incremental checks see the
        // values as they are after the change.
        FormulaValues values = others;
        values[key] = value;
        const Violations violations = TavoFormulaCheck::checkRules(values, rules);
        // Works out from the full check what the incremental one should say: is a broken left side
        // among those that name the changed key? The added "+" at both ends make the search match
        // whole keys, so "a" is found in "+a+b+" but not in "+alpha+".
        const bool namedBroken =
            std::any_of(violations.begin(), violations.end(), [&key = key](const auto& violation) {
                return ("+" + violation.first + "+").find("+" + key + "+") != std::string::npos;
            });
        const BoundsCheck check(rules);
        EXPECT_EQ(check.holds(values), violations.empty()) << key << value;
        // The two answers may differ. With a = 3 and b = 6, a+b is 9 and passes, but b+b is 12 and
        // breaks its bound: the full check fails, while the check after a change of a holds,
        // because b+b does not name a.
        EXPECT_EQ(check.holdsAfterChange(values, key), !namedBroken) << key << value;
        // Judges the value with no other value known, so sums with a second key drop out. a = 3 is
        // kept here even when b = 7 makes a+b reach 10.
        EXPECT_EQ(check.keeps(key, value),
                  TavoFormulaCheck::checkRules(FormulaValues{{key, value}}, rules).empty())
            << key << value;
        // Both from one walk.
        const BoundsCheck::Change change = check.afterChange(values, key, value);
        EXPECT_EQ(change.keeps, check.keeps(key, value)) << key << value;
        EXPECT_EQ(change.holds, check.holdsAfterChange(values, key)) << key << value;
    }
}

// A condition is a left side, a comparison name and a number, separated by single spaces. A
// doubled or leading space makes an empty part and the text is refused.
TEST(RuleCheck, ReadsConditionsOfThreeParts) {
    struct Case {
        std::string_view text;
        std::optional<std::string> leftSide;
        RuleKey comparison;
        double bound;
    };
    // Text after the third part is ignored, so "1e2 and more" reads as 100, but the number must
    // fill its part: "5cm" is refused. The comparison name is case sensitive. In rows without a
    // left side, the comparison and the bound are placeholders that are not looked at.
    const std::array cases = {
        Case{"a lessThan 5", "a", RuleKey::lessThan, 5},
        Case{"beta+beta+alpha greaterThanOrEqual 180", "beta+beta+alpha",
             RuleKey::greaterThanOrEqual, 180},
        Case{"h_a lessThanOrEqual 1e2 and more", "h_a", RuleKey::lessThanOrEqual, 100},
        Case{"a  lessThan 5", std::nullopt, {}, 0},
        Case{" a lessThan 5", std::nullopt, {}, 0},
        Case{"a lessThan", std::nullopt, {}, 0},
        Case{"a lessthan 5", std::nullopt, {}, 0},
        Case{"a lessThan 5cm", std::nullopt, {}, 0},
    };
    for (const auto& [text, leftSide, comparison, bound] : cases) {
        const std::optional<Condition> condition = parseCondition(text);
        // Stops the test on a mismatch, since the comparisons below read both optionals.
        ASSERT_EQ(condition.has_value(), leftSide.has_value()) << text;
        if (condition) {
            EXPECT_EQ(condition->leftSide, *leftSide);
            EXPECT_EQ(condition->comparison, comparison);
            EXPECT_EQ(condition->bound, bound);
        }
    }
    // The later condition replaces the earlier one even if it bounds the other side: after "a
    // lessThan 5" the lower bound of 0 on a is gone.
    EXPECT_EQ(
        TavoFormulaCheck::rulesFromConditions({"a greaterThan 0", "b lessThan 1", "a lessThan 5"}),
        (RuleSet{{"a", {{RuleKey::lessThan, 5}}}, {"b", {{RuleKey::lessThan, 1}}}}))
        << "of two conditions on one left side only the last counts";
}

// A formula's conditions are parsed once, when they are set: the malformed ones are kept for the
// report at load, the others in the form the check tests.
TEST(RuleCheck, ConditionsAreParsedWhenSet) {
    // Five texts go in: two are malformed, and of the three good ones two share the left side "a",
    // so two parsed conditions remain.
    const FormulaConditions conditions(std::vector<std::string>{
        "a greaterThan 0", "b lessThan", "b+c lessThanOrEqual 7", "a lessThan 5", "x  lessThan 1"});
    // The texts are kept as they were given, including the malformed and the replaced ones.
    EXPECT_EQ(conditions.texts().size(), 5u);
    EXPECT_EQ(
        std::vector<std::string_view>(conditions.malformed().begin(), conditions.malformed().end()),
        (std::vector<std::string_view>{"b lessThan", "x  lessThan 1"}));
    struct Expected {
        std::string_view leftSide;
        RuleKey comparison;
        double bound;
    };
    const std::array expected = {Expected{"a", RuleKey::lessThan, 5},
                                 Expected{"b+c", RuleKey::lessThanOrEqual, 7}};
    // Stops here if the sizes differ, because the loop indexes both lists with the same counter.
    ASSERT_EQ(conditions.parsed().size(), expected.size())
        << "of two conditions on one left side only the last counts";
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(conditions.parsed()[index].leftSide, expected[index].leftSide);
        EXPECT_EQ(conditions.parsed()[index].comparison, expected[index].comparison);
        EXPECT_EQ(conditions.parsed()[index].bound, expected[index].bound);
    }
}

// Sets only what the choice by conditions looks at; the other fields keep their defaults.
Formula withConditions(std::string identifier, std::optional<std::vector<std::string>> conditions) {
    Formula formula;
    formula.identifier = std::move(identifier);
    formula.conditions = std::move(conditions);
    return formula;
}

// Candidates are tried in their order and the first whose conditions hold wins, so their order in
// the list is part of the test.
TEST(RuleCheck, FirstFormulaWhoseConditionsHold) {
    // "broken" has a malformed condition and is passed over for any values. "small a" in effect
    // asks only for a below 5, since its second condition replaces the first. "any" has an empty
    // list, which always holds, so it catches what the others refuse.
    const std::vector<Formula> candidates = {
        withConditions("broken", std::vector<std::string>{"a lessThan"}),
        withConditions("small a", std::vector<std::string>{"a greaterThan 0", "a lessThan 5"}),
        withConditions("large sum", std::vector<std::string>{"a+b greaterThan 20"}),
        withConditions("any", std::vector<std::string>{}),
    };
    struct Case {
        ValuesMap values;
        std::string_view expected;
    };
    // A condition with an unknown key does not count against a formula. With a = 7 alone, the sum
    // a+b cannot be tested and "large sum" is taken; adding b = 2 makes it 9, not above 20, and
    // the choice falls to "any". Without any values "small a" already applies.
    const std::array cases = {
        Case{{{"a", digit(3)}}, "small a"},
        Case{{{"a", digit(-3)}}, "small a"},
        Case{{{"a", digit(7)}}, "large sum"},
        Case{{{"a", digit(7)}, {"b", digit(2)}}, "any"},
        Case{{}, "small a"},
    };
    for (const auto& [values, expected] : cases) {
        const std::optional<Formula> formula =
            TavoFormulaCheck::firstApplicableFormula(candidates, values);
        ASSERT_TRUE(formula);
        EXPECT_EQ(formula->identifier, expected);
    }
    // With the malformed candidate alone there is nothing to fall back on, so no formula is
    // returned.
    EXPECT_FALSE(TavoFormulaCheck::firstApplicableFormula({candidates[0]}, {}));
}

// Adds nothing to the folder fixture; it gives the contradiction tests a suite name of their own.
class Contradiction : public TempDataFolder {};

// The formula "x = y" computes x from y, so the computed value is y itself.
TEST_F(Contradiction, ComparesRelativeToTheGivenValueWithTheTolerance) {
    writeResource("f_pyramid", R"([{"category": "Mathematics", "subcategory": "Geometry",
        "topic": "Pyramid", "type": "Equation", "imageName": "", "searched": "x",
        "given": ["y"], "latex": "x = y", "identifier": "x", "description": ""}])");
    struct Case {
        double given;
        double computed;
        std::optional<int> places;
        bool contradicted;
    };
    // The tolerance of 0.1 is a share of the given value: against 10, a computed 10.9 is off by
    // 0.09 and fits, 11.5 is off by 0.15 and does not. Against a given 0 no share exists, and the
    // computed value is held against 0.1 directly, so 0.05 fits and 0.2 does not.
    const std::array cases = {
        Case{10, 10.9, std::nullopt, false},
        Case{10, 11.5, std::nullopt, true},
        Case{10, 8.5, std::nullopt, true},
        Case{0, 0.05, std::nullopt, false},
        Case{0, 0.2, std::nullopt, true},
        Case{0, -5, std::nullopt, false},
        Case{10, 11.004, std::nullopt, true},
        Case{10, 11.004, 2, false},
        Case{10, 11.5, 2, true},
        Case{0.06, 0.06, 0, false},
        Case{0.4, 0.6, 0, true},
        Case{10, NAN, std::nullopt, false},
    };
    TavoFormula catalogue;
    // Rounding to the asked places comes before the comparison. 11.004 is off by 0.1004 and
    // contradicts, but at two places it is 11.00, off by exactly 0.1, which is still allowed. A
    // computed NaN compares as false and so contradicts nothing.
    for (const auto& [given, computed, places, contradicted] : cases) {
        // Both keys are given, but the file has no formula for y, so x is the one key that can be
        // recomputed and reported.
        const ValuesMap values = {{"x", digit(given)}, {"y", digit(computed)}};
        const auto found = TavoFormulaCheck::firstContradiction(values, places, "Geometry",
                                                                "Pyramid", 0.1, catalogue);
        EXPECT_EQ(found.has_value(), contradicted) << given << " against " << computed;
        if (found) {
            EXPECT_EQ(found->first, "x");
            EXPECT_EQ(found->second.identifier, "x");
        }
    }
}

// A condition whose bound is not a number leaves the formula in the catalogue but bars it from
// being applied.
TEST_F(Contradiction, MalformedConditionIsReportedOnceAndNeverApplies) {
    writeResource("f_pyramid", R"([{"category": "Mathematics", "subcategory": "Geometry",
        "topic": "Pyramid", "type": "Equation", "imageName": "", "searched": "x",
        "given": ["y"], "latex": "x = 2\\cdot y", "identifier": "broken",
        "conditions": ["y greaterThan zero"], "description": ""}])");
    TavoFormula catalogue;
    ScopedLogCapture log;
    const std::vector<Formula> candidates =
        catalogue.candidateFormulas("Geometry", "Pyramid", "x", {"y"});
    // The repeated query is answered from the loaded topic. It must not add a second log line,
    // because the report belongs to loading and not to searching.
    catalogue.candidateFormulas("Geometry", "Pyramid", "x", {"y"});
    // The formula is still a candidate: candidates are chosen by topic, searched key and given
    // keys, without regard to conditions.
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    // The formula would compute x = 2 from y = 1 against a given 1, a clear contradiction if it
    // were applied. Finding none therefore shows that it was skipped.
    const ValuesMap values = {{"x", digit(1)}, {"y", digit(1)}};
    EXPECT_FALSE(TavoFormulaCheck::firstApplicableFormula(candidates, values));
    EXPECT_FALSE(TavoFormulaCheck::firstContradiction(values, std::nullopt, "Geometry", "Pyramid",
                                                      0.1, catalogue));
}

// A small file whose formulas the searches and checks by slot and by key must take alike:
// conditions on a sum, an alternative, a relation, and a formula of another subcategory.
class ByIndex : public TempDataFolder {
  protected:
    // The base class has to run first, because the file is written into the folder it sets up.
    void SetUp() override {
        TempDataFolder::SetUp();
        // Puts the members shared by the Geometry formulas in front, then the identifier and the
        // caller's own fields, and closes the object.
        const auto formula = [](std::string_view identifier, std::string_view fields) {
            return R"({"category": "Mathematics", "subcategory": "Geometry", "topic": "Pyramid",
                "imageName": "", "description": "", "identifier": ")" +
                   std::string(identifier) + "\", " + std::string(fields) + "}";
        };
        // The conditions of x1 and x2 exclude each other once y and z are both known, and both
        // hold while one is unknown. x-other shares the given key of x1 and has no condition, but
        // as an alternative it is not expected from any search. In the relation z1 the letter x
        // stands for the given y, so it computes z = y. The formula of "Solids" would set x to 100
        // and must stay out of Geometry.
        writeResource(
            "f_pyramid",
            "[" + formula("x1", R"("type": "Equation", "searched": "x", "given": ["y"],
                "latex": "x = y", "conditions": ["y+z lessThan 10"])") +
                "," + formula("x-other", R"("type": "Equation", "searched": "x", "given": ["y"],
                "latex": "x = -y", "alternativeOf": "x1")") +
                "," + formula("x2", R"("type": "Equation", "searched": "x", "given": ["y"],
                "latex": "x = 2\\cdot y", "conditions": ["y+z greaterThanOrEqual 10"])") +
                "," + formula("y1", R"("type": "Equation", "searched": "y", "given": ["x", "z"],
                "latex": "y = x-z")") +
                "," + formula("z1", R"("type": "Relation", "searched": "z", "given": ["y"],
                "latex": "z = 1\\cdot x")") +
                "," +
                R"({"category": "Mathematics", "subcategory": "Solids", "topic": "Pyramid",
                "imageName": "", "description": "", "identifier": "x-solid", "type": "Equation",
                "searched": "x", "given": ["y"], "latex": "x = 100"})" +
                "]");
    }
};

// Values whose keys all have a slot of the file's key table are checked by slot; a key without
// one (or that is no plain word) sends the same values the way by key. Both must report the same
// key and formula: the first contradicting one, in file order.
TEST_F(ByIndex, TheCheckReportsTheSameFormulaBySlotAndByKey) {
    struct Case {
        const char* name;
        ValuesMap values;
        std::optional<std::pair<std::string, std::string>> expected;  // key and formula
    };
    // Traced through: x = 10, y = 5, z = 5 fits since x2 gives 2 times 5, y1 gives 10-5 and z1
    // gives 5. With x = 5, y = 5, z = 1 the sum is 6, x1 fits, and y1 computes 4 against 5, off by
    // 0.2. With z unknown x1 fits but x2 computes 10 against 5, so a fitting formula does not end
    // the check of its key.
    const std::array cases = {
        Case{"consistent: the sum of the condition reaches 10",
             {{"x", digit(10)}, {"y", digit(5)}, {"z", digit(5)}},
             std::nullopt},
        Case{"the sum below 10 takes x1, then y1 contradicts",
             {{"x", digit(5)}, {"y", digit(5)}, {"z", digit(1)}},
             std::pair{"y", "y1"}},
        Case{"x1 itself contradicts",
             {{"x", digit(6)}, {"y", digit(5)}, {"z", digit(1)}},
             std::pair{"x", "x1"}},
        Case{"the relation against a given 0",
             {{"x", digit(5)}, {"y", digit(5)}, {"z", digit(0)}},
             std::pair{"z", "z1"}},
        Case{"a part of the sum unknown: both conditions hold, x2 contradicts",
             {{"x", digit(5)}, {"y", digit(5)}},
             std::pair{"x", "x2"}},
        Case{"a key without a number is available but unknown",
             {{"x", digit(10)}, {"y", digit(5)}, {"z", nullptr}},
             std::pair{"x", "x1"}},
        Case{"only the relation has all its keys",
             {{"y", digit(5)}, {"z", digit(4)}},
             std::pair{"z", "z1"}},
        Case{"a NaN fails every condition and deviates from nothing",
             {{"x", digit(10)}, {"y", digit(NAN)}, {"z", digit(5)}},
             std::nullopt},
        Case{"nothing to compute", {{"y", digit(5)}}, std::nullopt},
    };
    TavoFormula catalogue;
    for (const auto& [name, values, expected] : cases) {
        // The same values with a key outside the table, and with one that is no plain word.
        ValuesMap outside = values;
        // No formula of the file uses "w", so it has no slot and the whole set of values has to be
        // checked by key.
        outside["w"] = digit(1);
        ValuesMap notPlain = values;
        // A key with an apostrophe is no plain word, the second reason for the way by key. As no
        // formula uses it either, the finding has to stay the same.
        notPlain["y'"] = digit(1);
        for (const ValuesMap* checked :
             std::array<const ValuesMap*, 3>{&values, &outside, &notPlain}) {
            const auto found = TavoFormulaCheck::firstContradiction(
                *checked, std::nullopt, "Geometry", "Pyramid", 0.1, catalogue);
            // Ends the test on a mismatch, so the findings below are compared only when both sides
            // have one.
            ASSERT_EQ(found.has_value(), expected.has_value())
                << name << " with " << checked->size() << " keys";
            if (found) {
                EXPECT_EQ(std::pair(found->first, std::string(found->second.identifier)), *expected)
                    << name << " with " << checked->size() << " keys";
            }
            // The same from the plain numbers a caller holds.
            const auto fromNumbers = TavoFormulaCheck::firstContradiction(
                *checked, plainValues(*checked), std::nullopt, "Geometry", "Pyramid", 0.1,
                catalogue);
            ASSERT_EQ(fromNumbers.has_value(), expected.has_value()) << name;
            if (fromNumbers) {
                EXPECT_EQ(std::pair(fromNumbers->first,
                                    std::string(fromNumbers->second.identifier)),
                          *expected)
                    << name;
            }
            // One key at a time comes to the same formula.
            if (expected) {
                // Reading the value through its pointer needs a number behind the expected key.
                // This holds for all rows: the one with a null z expects x.
                const auto contradicting = TavoFormulaCheck::contradictingFormula(
                    expected->first, *checked->at(expected->first), *checked, std::nullopt,
                    "Geometry", "Pyramid", 0.1, catalogue);
                ASSERT_TRUE(contradicting) << name;
                EXPECT_EQ(contradicting->identifier, expected->second) << name;
            }
        }
    }
}

// The derivation's search: the first searched key that an applicable formula computes, by slot
// where the values allow, against the candidates by key and their conditions, key after key.
TEST_F(ByIndex, TheSearchTakesTheSameFormulaBySlotAndByKey) {
    struct Case {
        const char* name;
        std::vector<std::string> searched;
        std::vector<std::string> available;
        FormulaValues values;
        std::optional<std::pair<std::string, std::string>> expected;  // key and formula
    };
    // The available keys decide which formulas are candidates, and the known values decide the
    // conditions. With only y available but z = 5 known, y+z is 10 and x2 is taken, not x1.
    // Conversely z1 is found from an available y that has no value yet, as it has no condition to
    // test.
    const std::array cases = {
        Case{"a part of the sum unknown", {"x", "y", "z"}, {"y"}, {{"y", 5}}, std::pair{"x", "x1"}},
        Case{"the sum reaches 10",
             {"x", "z"},
             {"y", "z"},
             {{"y", 5}, {"z", 5}},
             std::pair{"x", "x2"}},
        Case{"a known value that is not available still counts in the condition",
             {"x"},
             {"y"},
             {{"y", 5}, {"z", 5}},
             std::pair{"x", "x2"}},
        Case{"the searched keys in their order",
             {"y", "x"},
             {"x", "z"},
             {{"x", 1}, {"z", 2}},
             std::pair{"y", "y1"}},
        Case{"no formula has all its keys", {"y", "z"}, {"x"}, {{"x", 1}}, std::nullopt},
        Case{"available without a value", {"z"}, {"y"}, {}, std::pair{"z", "z1"}},
        Case{
            "a NaN fails both conditions", {"x"}, {"y", "z"}, {{"y", NAN}, {"z", 1}}, std::nullopt},
        Case{"a key outside the file",
             {"w", "x"},
             {"w", "y"},
             {{"w", 2}, {"y", 1}},
             std::pair{"x", "x1"}},
    };
    TavoFormula catalogue;
    for (const auto& [name, searched, available, values, expected] : cases) {
        // By key, as the candidates of each key are tried one after another.
        std::optional<std::pair<std::string, std::string>> byKey;
        // The search by key takes digits while the rows hold plain numbers, so they are converted
        // once per row.
        ValuesMap digits;
        for (const auto& [key, value] : values) {
            digits[key] = digit(value);
        }
        // The order of the searched keys comes before the order of the file: the first key with an
        // applicable formula ends the search, even if a later key has one too.
        for (const std::string& key : searched) {
            // The candidate list is a temporary that is gone once the condition is evaluated, so
            // the pointer has to lead to the catalogue's own formula and not into the list.
            if (const Formula* formula = TavoFormulaCheck::firstApplicableFormula(
                    catalogue.candidateFormulaRefs("Geometry", "Pyramid", key, available),
                    digits)) {
                byKey = std::pair{key, std::string(formula->identifier)};
                break;
            }
        }
        EXPECT_EQ(byKey, expected) << name;
        const auto found = TavoFormulaCheck::firstApplicableFormula("Geometry", "Pyramid", searched,
                                                                    available, values, catalogue);
        ASSERT_EQ(found.has_value(), expected.has_value()) << name;
        if (found) {
            EXPECT_EQ(std::pair(found->first, std::string(found->second->identifier)), *expected)
                << name;
            // x-other names x1 as the formula it is an alternative of, so x1 has one alternative
            // and the other formulas have none.
            EXPECT_EQ(catalogue.alternativesOf(*found->second).size(),
                      found->second->identifier == "x1" ? 1u : 0u)
                << name;
        }
        // The values by slot and the available keys as a mask, as a derivation keeps them from
        // pass to pass: the last value is added by slot to the values of the others.
        const FormulaIndex& index = catalogue.indexOf("Pyramid");
        // Values with a key that has no slot cannot be held by slot. The row with "w" ends here,
        // after its checks by key.
        if (!SlotValues::of(index.keys(), values)) {
            continue;
        }
        FormulaValues growing = values;
        std::optional<SlotValues> slots;
        // Without values there is no last entry, and stepping back from the end of an empty map
        // would be undefined.
        if (values.empty()) {
            slots = SlotValues::of(index.keys(), growing);
        } else {
            const auto [lastKey, lastValue] = *std::prev(values.end());
            // Leaves the last key out when the slots are built and adds it through its slot
            // afterwards, which must give the same state as building them from all values at once.
            growing.erase(lastKey);
            slots = SlotValues::of(index.keys(), growing);
            growing[lastKey] = lastValue;
            // Adding the value can fail, and the search below reads the slots without a further
            // test, so the row has to stop here if it does.
            ASSERT_TRUE(slots && slots->set(index.keys()->slotOf(lastKey), lastValue)) << name;
        }
        // The available keys are passed as a mask made by the same index whose key table numbers
        // the slots, so that bits and slots refer to the same keys.
        const auto bySlot = TavoFormulaCheck::firstApplicableFormula(
            "Geometry", "Pyramid", searched, index.maskOf(available), *slots, catalogue);
        ASSERT_EQ(bySlot.has_value(), expected.has_value()) << name;
        if (bySlot) {
            EXPECT_EQ(std::pair(bySlot->first, std::string(bySlot->second->identifier)), *expected)
                << name;
        }
    }
}

// Passes no catalogue of its own, so the check falls back on its default one, and asks for the
// topic "Arbitrary Triangle" instead of a file written here.
TEST(TriangleContradiction, FindsGivenValuesThatDoNotFit) {
    // The sides 3, 4 and 5 form a right angle opposite c, so a gamma of 90 agrees with them.
    const ValuesMap rightAngled = {
        {"a", digit(3)}, {"b", digit(4)}, {"c", digit(5)}, {"gamma", digit(90)}};
    EXPECT_FALSE(TavoFormulaCheck::firstContradiction(rightAngled, std::nullopt, "Geometry",
                                                      "Arbitrary Triangle", 0.1));
    ValuesMap wrongAngle = rightAngled;
    // With 120 degrees between a = 3 and b = 4 the side c would be the root of 37, about 6.08, and
    // not 5. Only the existence of a contradiction is checked, since more than one key can be
    // computed from the others here.
    wrongAngle["gamma"] = digit(120);
    EXPECT_TRUE(TavoFormulaCheck::firstContradiction(wrongAngle, std::nullopt, "Geometry",
                                                     "Arbitrary Triangle", 0.1));
    // An area of 7 against a computed 6 is off by 1/7, about 0.14, and so above the tolerance of
    // 0.1.
    const ValuesMap wrongArea = {
        {"a", digit(3)}, {"b", digit(4)}, {"c", digit(5)}, {"A", digit(7)}};
    const auto found = TavoFormulaCheck::firstContradiction(wrongArea, std::nullopt, "Geometry",
                                                            "Arbitrary Triangle", 0.1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, "A") << "Heron's formula gives 6";
}

}  // namespace
}  // namespace tavo
