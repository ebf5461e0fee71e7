// Keys are put into a formula's text in one walk; these cases compare that walk with replacing
// the keys one after the other, whole word by whole word, as the step texts were built before.

#include "knowledge/KeyReplacement.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "latex/ExpressionScan.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

// One key after the other; before "^" the text is bracketed when `bracketPowers`.
std::string oneAfterTheOther(std::string text, const std::vector<KeyReplacement>& replacements,
                             bool bracketPowers) {
    // Each round searches the result of the round before, so a later key is also replaced inside
    // text that an earlier key brought in. Keys must not be empty, because the search moves on by
    // the key's length.
    for (const auto& [key, replacement] : replacements) {
        const std::string bracketed = "(" + std::string(replacement) + ")";
        std::string result;
        size_t copied = 0;
        // The search resumes in the old text just after the key, so a replacement is not searched
        // again for its own key. With a as -5 and brackets on, "a^{a}" becomes "(-5)^{-5}": only
        // the first a stands before "^".
        for (size_t position = detail::findWholeWord(text, key, 0);
             position != std::string::npos; position = detail::findWholeWord(text, key, copied)) {
            result += text.substr(copied, position - copied);
            const size_t end = position + key.size();
            result += bracketPowers && end < text.size() && text[end] == '^'
                          ? bracketed
                          : std::string(replacement);
            copied = end;
        }
        // Adds what follows the last match; without a match, copied is still 0 and the text stays
        // as it was.
        text = result + text.substr(copied);
    }
    return text;
}

TEST(KeyReplacement, OneWalkAsOneKeyAfterTheOther) {
    struct Case {
        std::string text;
        std::vector<KeyReplacement> replacements;
        bool bracketPowers;
    };
    // In the fifth case b becomes "a+b" after a has had its turn, so both ways give "a\\cdot a+b".
    // The last two cases cover an empty list of keys and an empty text.
    const std::vector<Case> cases{
        {"\\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c})",
         {{"b", "8 \\text{m}"}, {"c", "7 \\text{m}"}, {"a", "5 \\text{m}"}},
         true},
        {"\\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c})",
         {{"b", "8"}, {"c", "7"}, {"a", "5"}},
         false},
        // Keys inside longer words stay: h_a, a_a, ab, 2a; keys at both ends of the text.
        {"a+h_a+a_a+ab+2a+a", {{"a", "5"}, {"h_a", "4"}}, true},
        {"alpha = 180-beta-gamma", {{"alpha", "\\alpha"}, {"beta", "\\beta"}, {"gamma", "\\gamma"}},
         false},
        // A key's own text holding the key, or an earlier key: nothing is searched twice.
        {"a\\cdot b", {{"a", "a"}, {"b", "a+b"}}, false},
        {"a^{a}", {{"a", "-5"}}, true},
        {"x", {}, false},
        {"", {{"a", "5"}}, true},
    };
    for (const auto& [text, replacements, bracketPowers] : cases) {
        const std::optional<std::string> walked =
            replaceKeysInOneWalk(text, replacements, bracketPowers);
        // A refusal would leave nothing to dereference in the comparison below.
        ASSERT_TRUE(walked) << text;
        EXPECT_EQ(*walked, oneAfterTheOther(text, replacements, bracketPowers)) << text;
    }
}

TEST(KeyReplacement, RefusesWhereOneWalkCouldDiffer) {
    struct Case {
        std::vector<KeyReplacement> replacements;
        const char* why;
    };
    // In the first case, replacing key by key turns "a+b" into "b+1+b" and then "2+1+2", while one
    // walk would leave "b+1+2". The function has to return nullopt instead of a differing text.
    const std::vector<Case> cases{
        {{{"a", "b+1"}, {"b", "2"}}, "a later key inside an inserted text"},
        {{{"a", "h_{b}"}, {"b", "2"}}, "a later key as a word inside braces"},
        {{{"a", "a"}, {"a", "2"}}, "the same key twice"},
        {{{"a'", "2"}}, "a key that is not a word"},
        {{{"", "2"}}, "an empty key"},
    };
    for (const auto& [replacements, why] : cases) {
        EXPECT_EQ(replaceKeysInOneWalk("a+b+a'", replacements, true), std::nullopt) << why;
    }
}

// Every call makes a new Digit, so no two entries of the value sets share one.
DigitRef digit(double z, double n = 1, NaturalConstants constants = {}) {
    auto value = std::make_shared<Digit>();
    value->z = z;
    value->n = n;
    value->zConstants = std::move(constants);
    return value;
}

// Every formula of the triangle's file: its typeset text and its text with values put in, for
// plain values, negative ones, fractions and π, in metres and in feet.
TEST(KeyReplacement, EveryFormulaOfTheFileAsKeyByKey) {
    TavoFormula catalogue;
    catalogue.loadFormulas("Arbitrary Triangle");
    ASSERT_FALSE(catalogue.formulas.empty());
    TavoFormulaSymbol& symbols = TavoFormulaSymbol::shared();
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    // The second set has no values for h_a, h_b and h_c, so formulas given one of these keep the
    // key in their text.
    const std::vector<ValuesMap> valueSets{
        {{"a", digit(5)}, {"b", digit(8)}, {"c", digit(7)}, {"alpha", digit(38.21)},
         {"beta", digit(81.79)}, {"gamma", digit(60)}, {"h_a", digit(6.93)}, {"h_b", digit(4.33)},
         {"h_c", digit(4.95)}, {"U", digit(20)}, {"A", digit(17.32)}},
        {{"a", digit(-3, 4)}, {"b", digit(2, 1, {NaturalConstant::pi()})}, {"c", digit(1e-9)},
         {"alpha", digit(1, 3)}, {"beta", digit(2e13)}, {"gamma", digit(-0.5)}, {"U", digit(7, -2)},
         {"A", digit(3, 2, {NaturalConstant::e()})}},
    };
    // The empty text stands for no chosen unit: the target is cleared first and a unit selected
    // only for "ft".
    for (const char* unit : {"", "ft"}) {
        units.targetUnit.reset();
        if (*unit != '\0') {
            units.selectUnit(unit);
        }
        for (const Formula& formula : catalogue.formulas) {
            // The typeset text also replaces the searched key, unlike the text with values below,
            // which uses the given keys only.
            std::vector<std::string> typesetKeys{std::string(formula.searched.view())};
            typesetKeys.insert(typesetKeys.end(), formula.given.begin(), formula.given.end());
            std::vector<KeyReplacement> typeset;
            for (const std::string& key : typesetKeys) {
                // A key without a symbol is left as the formula writes it.
                if (const Symbol* symbol =
                        symbols.findSymbolRef(formula.subcategory, formula.topic, key)) {
                    typeset.push_back({key, symbol->latex});
                }
            }
            EXPECT_EQ(formula.displayLatex(), oneAfterTheOther(std::string(formula.latex.view()), typeset, false))
                << formula.latex;
            for (const ValuesMap& values : valueSets) {
                std::vector<std::string> numbers;
                std::vector<std::string> keys;
                for (const std::string_view key : formula.given) {
                    const auto found = values.find(std::string(key));
                    if (found == values.end()) {
                        continue;
                    }
                    const Symbol* symbol =
                        symbols.findSymbolRef(formula.subcategory, formula.topic, key);
                    const std::string label = symbol ? units.unitLabel(symbol->unit, false) : "";
                    // The closing 2 has to match the 2 passed to substitutedLatex below, or the
                    // two texts could differ in their numbers.
                    numbers.push_back(found->second->latexText(label, false, false, 2));
                    keys.emplace_back(key);
                }
                std::vector<KeyReplacement> putIn;
                // The pairs are made only after both vectors have stopped growing, since growth
                // can move the strings and would leave a pair that views them dangling.
                for (size_t index = 0; index < keys.size(); ++index) {
                    putIn.push_back({keys[index], numbers[index]});
                }
                const std::string whole = oneAfterTheOther(std::string(formula.latex.view()), putIn, true);
                // Only the part after the last "=" is expected: "V = a h" would leave " a h", with
                // its leading space. Without an "=", npos + 1 wraps round to 0 and the whole text
                // is compared.
                EXPECT_EQ(formula.substitutedLatex(values, 2),
                          whole.substr(whole.find_last_of('=') + 1))
                    << formula.latex;
            }
        }
    }
    // The unit object is shared by the whole process, so feet left selected here would carry over
    // into tests that run later.
    units.targetUnit.reset();
}

}  // namespace
}  // namespace tavo
