/*
 * Feeds JSON texts held in memory to the unit, symbol and formula decoders and compares either the
 * records they return or the message they throw. Texts for units mostly come from unitFile, which
 * varies one field of an otherwise valid unit, so a failure points at that field. Tests of
 * rejection go through refusal, which turns an exception into its text and success into an empty
 * string; one comparison then covers both outcomes. The tests share no changing state and may run
 * in any order.
 */
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// The strict reading of the knowledge files, through the three decoders: what a file may hold,
// what rejects it, and the texts that say why.
namespace tavo {
namespace {

// A unit file of one unit with this JSON text as its factor and as its LaTeX.
std::string unitFile(std::string_view factor, std::string_view latex = R"("m")") {
    // Both texts go in as they are, so a string must bring its own quotes: unitFile("1", "5")
    // writes the number 5 as the LaTeX. The doubled braces are fmt's escape for literal ones.
    return fmt::format(R"([{{"key": "m", "latex": {}, "name": "Metre", "factor": {}}}])", latex,
                       factor);
}

using Decoder = std::function<void(std::string_view)>;
// The three decoders return different record types; dropping the result lets one Decoder type hold
// them all, which the case tables below rely on.
const Decoder units = [](std::string_view json) { decodeUnits(std::string(json)); };
const Decoder symbols = [](std::string_view json) { decodeSymbols(std::string(json)); };
const Decoder formulas = [](std::string_view json) { decodeFormulas(std::string(json)); };

// Why `decode` rejects `json`; empty when it accepts it.
std::string refusal(const Decoder& decode, std::string_view json) {
    // Only exceptions derived from std::exception become text; anything else escapes and fails the
    // test.
    try {
        decode(json);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

TEST(KnowledgeJson, ReadsNumbersAsTheNearestDouble) {
    struct Case {
        std::string_view text;
        double expected;
    };
    // The second group of values tests rounding and range. 9007199254740993 is 2^53 + 1, halfway
    // between two doubles, and goes to the even one, 2^53. 18446744073709551616 is 2^64 and
    // -9223372036854775809 is -2^63 - 1, each one step outside the 64-bit integers, so they must
    // be read as doubles and not wrap or be refused. A value too small for a double becomes zero
    // and keeps its sign, but the integer text "-0" is expected as plain zero.
    const std::array cases = {
        Case{"0.3048", 0.3048},
        Case{"1609.344", 1609.344},
        Case{"1E+3", 1000},
        Case{"0.1000000000000000055511151231257827021181583404541015625", 0.1},
        Case{"9007199254740993", 9007199254740992.0},
        Case{"18446744073709551616", 18446744073709551616.0},
        Case{"-9223372036854775809", -9223372036854775808.0},
        Case{"2.2250738585072011e-308", 2.2250738585072011e-308},
        Case{"1.7976931348623157e308", DBL_MAX},
        Case{"4.9406564584124654e-324", 4.9406564584124654e-324},
        // Just below half the smallest subnormal: zero, where a hasty reader rounds up.
        Case{"2.4703282292062327e-324", 0.0},
        Case{"1e-400", 0.0},
        Case{"-1e-400", -0.0},
        Case{"-0.0", -0.0},
        Case{"-0", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        const std::vector<Unit> read = decodeUnits(unitFile(text));
        // ASSERT leaves the test here if the count is wrong, before read[0] would reach into an
        // empty vector.
        ASSERT_EQ(read.size(), 1u) << text;
        // The comparison is exact, with no tolerance: a result one bit away from the nearest
        // double is a failure.
        EXPECT_EQ(read[0].factor, expected) << text;
        // 0.0 == -0.0 is true, so the sign of a zero needs its own check.
        EXPECT_EQ(std::signbit(read[0].factor), std::signbit(expected)) << text;
    }
}

TEST(KnowledgeJson, DecodesEscapesAndKeepsUtf8) {
    struct Case {
        std::string_view json;
        std::string expected;
    };
    // A surrogate pair joins into one code point: D83D and DE00 give 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, which is four bytes in UTF-8. U+D7FF and U+E000 lie directly on either side
    // of the surrogate range and stand alone. The last case passes its length, 3, because a C
    // string would end at the embedded zero byte.
    const std::array cases = {
        Case{R"("\\text{m}")", "\\text{m}"},
        Case{R"("\u00e9 \u00E9 é")", "\xC3\xA9 \xC3\xA9 \xC3\xA9"},
        Case{R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        Case{R"("\ud7ff\ue000")", "\xED\x9F\xBF\xEE\x80\x80"},
        Case{R"("\"\/\b\f\n\r\t")", "\"/\b\f\n\r\t"},
        Case{R"("a\u0000b")", std::string("a\0b", 3)},
    };
    for (const auto& [json, expected] : cases) {
        const std::vector<Unit> read = decodeUnits(unitFile("1", json));
        ASSERT_EQ(read.size(), 1u) << json;
        EXPECT_EQ(read[0].latex, expected) << json;
    }
}

TEST(KnowledgeJson, RefusesTextThatIsNotStrictJson) {
    // The first group holds numbers: 1.8e308 is beyond DBL_MAX and is refused, not read as
    // infinity, although values that are too small are accepted as zero. Then come lone or wrongly
    // paired surrogate escapes, and raw bytes that are not UTF-8: an encoded surrogate, an
    // overlong zero, a code point above U+10FFFF, a sequence cut short and a byte that UTF-8 never
    // uses. The rest break the grammar around or inside the strings; the substr call strips the
    // outer brackets so that a trailing comma can be put before the closing one.
    const std::array<std::string, 25> files = {
        unitFile("1.8e308"),
        unitFile("-1e400"),
        unitFile("NaN"),
        unitFile("Infinity"),
        unitFile("01"),
        unitFile("1."),
        unitFile(".5"),
        unitFile("+1"),
        unitFile("0x10"),
        unitFile("1", R"("\udc00")"),
        unitFile("1", R"("\ud800")"),
        unitFile("1", R"("\ud800\u0041")"),
        unitFile("1", "\"\xED\xA0\x80\""),
        unitFile("1", "\"\xC0\x80\""),
        unitFile("1", "\"\xF4\x90\x80\x80\""),
        unitFile("1", "\"\xE2\x82\""),
        unitFile("1", "\"\xFF\""),
        unitFile("1", "\"tab\there\""),
        unitFile("1", R"("\x41")"),
        unitFile("1", "'m'"),
        "\xBF" + unitFile("1"),
        unitFile("1") + " []",
        "[" + unitFile("1").substr(1, unitFile("1").size() - 2) + ",]",
        "// units\n" + unitFile("1"),
        "",
    };
    for (const std::string& file : files) {
        // Every fault in the text gives the same message, without a position or an element number.
        EXPECT_EQ(refusal(units, file), "not valid JSON") << file;
    }
    // Only the complete three-byte mark is skipped; the lone \xBF in the list above is refused.
    EXPECT_EQ(refusal(units, "\xEF\xBB\xBF" + unitFile("1")), "")
        << "a byte order mark in front is no error";
}

// The reader goes down nested arrays and objects by recursion, so a file nested deeper than
// any knowledge file needs is refused rather than allowed to exhaust the stack.
TEST(KnowledgeJson, RefusesNestingTooDeep) {
    // The unit's array and object are two levels; `extra` adds `depth` more.
    auto nestedFile = [](std::size_t depth) {
        return R"([{"key": "m", "latex": "m", "name": "Metre", "factor": 1, "extra": )" +
               std::string(depth, '[') + std::string(depth, ']') + "}]";
    };
    // 254 + 2 = 256 levels is the deepest nesting accepted, and 257 is the first refused. The file
    // with a million levels shows that the limit acts during the descent, not after it.
    EXPECT_EQ(refusal(units, nestedFile(254)), "");
    EXPECT_EQ(refusal(units, nestedFile(255)), "not valid JSON");
    EXPECT_EQ(refusal(units, nestedFile(1'000'000)), "not valid JSON");
}

TEST(KnowledgeJson, NamesTheElementAndTheKeyAtFault) {
    // Neither fragment has braces or its last members, so that each case can append the one that
    // is at fault.
    const std::string symbol =
        R"("category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
           "latex": "r", "name": "Radius", "unit": "m")";
    const std::string formula =
        R"("category": "M", "subcategory": "Geometry", "topic": "Sphere", "type": "Equation",
           "imageName": "", "searched": "V", "latex": "V = 1", "identifier": "v",
           "description": "")";
    struct Case {
        const Decoder& decode;
        std::string json;
        std::string_view message;
    };
    // Faults are reported in a fixed order: the text as a whole, then the type of the top level,
    // then the elements from index 0, stopping at the first bad one. So "[1, {}, {"key": 1}]"
    // names element 0 only. Values are not converted: "1", true and null are no numbers. A bad
    // value inside "rules" or "given" is reported under the name of the outer key. The last case
    // reaches element 1 only because a formula without "conditions" is accepted.
    const std::array cases = {
        Case{units, "{}", "not a JSON array"},
        Case{units, R"("m")", "not a JSON array"},
        Case{units, "[", "not valid JSON"},
        // The text is checked whole before any element's fault counts.
        Case{units, "[1, {", "not valid JSON"},
        Case{units, "[1, {}, {\"key\": 1}]", "element 0: not a JSON object"},
        Case{units, "[" + unitFile("1").substr(1, unitFile("1").size() - 2) + ", 1]",
             "element 1: not a JSON object"},
        Case{units, R"([{"key": "m", "latex": "m", "name": "Metre"}])",
             R"(element 0: key "factor" is missing)"},
        Case{units, unitFile(R"("1")"), R"(element 0: key "factor" is not a number)"},
        Case{units, unitFile("true"), R"(element 0: key "factor" is not a number)"},
        Case{units, unitFile("null"), R"(element 0: key "factor" is not a number)"},
        Case{units, unitFile("1", "5"), R"(element 0: key "latex" is not a string)"},
        Case{symbols, "[{" + symbol + R"(, "rules": [0]}])",
             R"(element 0: key "rules" is not an object of numbers)"},
        Case{symbols, "[{" + symbol + R"(, "rules": {"greaterThan": "0"}}])",
             R"(element 0: key "rules" is not an object of numbers)"},
        Case{formulas, "[{" + formula + R"(, "given": ["a", 1]}])",
             R"(element 0: key "given" is not an array of strings)"},
        Case{formulas, "[{" + formula + R"(, "given": [], "conditions": "a lessThan 1"}])",
             R"(element 0: key "conditions" is not an array of strings)"},
        Case{formulas, "[{" + formula + R"(, "given": []}, {"given": []}])",
             R"(element 1: key "category" is missing)"},
    };
    for (const auto& [decode, json, message] : cases) {
        EXPECT_EQ(refusal(decode, json), message) << json;
    }
}

// The elements are read one at a time, each into values that the next one reuses: the
// records must come out whole however small or large each element is.
TEST(KnowledgeJson, ReadsEveryElementWhateverItsSize) {
    // The "extra" member is unknown to the decoder and has to be skipped whole, nested lists
    // included. Index 2 gives the key "u2" and the factor 2.5.
    auto unit = [](int index, int extraValues) {
        std::string extra;
        for (int value = 0; value < extraValues; ++value) {
            extra += (value == 0 ? "" : ",") + std::to_string(value);
        }
        return fmt::format(
            R"({{"key": "u{0}", "latex": "\\text{{u{0}}}", "name": "Unit {0}", "factor": {0}.5,
                "extra": {{"list": [{1}], "nested": [[{1}], {{"a": [1]}}]}}}})",
            index, extra);
    };
    // Large and small elements alternate, so an element of 2 values follows one of 300 and
    // anything left over from the larger one would show in the smaller.
    const std::array extraValues = {0, 300, 2, 1500, 0, 40};
    std::string file = "[";
    for (std::size_t index = 0; index < extraValues.size(); ++index) {
        file += (index == 0 ? "" : ", ") + unit(static_cast<int>(index), extraValues[index]);
    }
    file += "]";
    const std::vector<Unit> read = decodeUnits(file);
    ASSERT_EQ(read.size(), extraValues.size());
    for (std::size_t index = 0; index < read.size(); ++index) {
        EXPECT_EQ(read[index].key, fmt::format("u{}", index));
        EXPECT_EQ(read[index].latex, fmt::format("\\text{{u{}}}", index));
        EXPECT_EQ(read[index].name, fmt::format("Unit {}", index));
        // Each half is exact in binary, so exact equality is right here.
        EXPECT_EQ(read[index].factor, static_cast<double>(index) + 0.5);
    }
    // An empty array is a valid file with no records, not an error.
    EXPECT_TRUE(decodeUnits("[]").empty());
}

// As in any JSON object model, of several members with one key the last counts: it alone is
// read and type-checked.
TEST(KnowledgeJson, LastOfRepeatedKeysCounts) {
    // The number under the first "key" would be a type fault, but the later string replaces it
    // before types are checked. The next check swaps the two, and the fault counts.
    const std::vector<Unit> read =
        decodeUnits(R"([{"key": 5, "key": "cm", "latex": "cm", "name": "C", "factor": 0.01}])");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].key, "cm");
    EXPECT_EQ(
        refusal(units, R"([{"key": "cm", "key": 5, "latex": "cm", "name": "C", "factor": 0.01}])"),
        R"(element 0: key "key" is not a string)");

    // The rule holds inside nested objects too: "x" is no number, yet the later "greaterThan" of 1
    // takes its place and the file is accepted.
    const std::vector<Symbol> symbolsRead = decodeSymbols(
        R"([{"category": "M", "subcategory": "Geometry", "topic": "Sphere", "key": "r",
             "latex": "r", "name": "Radius", "unit": "m",
             "rules": {"greaterThan": "x", "lessThan": 9, "greaterThan": 1}}])");
    ASSERT_EQ(symbolsRead.size(), 1u);
    EXPECT_EQ(symbolsRead[0].rules,
              (std::map<std::string, double>{{"greaterThan", 1}, {"lessThan", 9}}));
}

}  // namespace
}  // namespace tavo
