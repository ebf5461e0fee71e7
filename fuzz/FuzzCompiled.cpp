// libFuzzer target for the compiled formulas: every formula of the triangle's formula file and
// formula texts built from the input, evaluated with values from the input by the compiled form
// and by the text, must give bit-identical results (or both none, or both NaN); and the written
// value of every input value, and of quotients of two, found without the text must be the text's.
// A difference stops the run.

#include "knowledge/FormulaSnapshot.hpp"
#include "knowledge/TavoFormula.hpp"
#include "latex/CompiledFormula.hpp"
#include "latex/SlotValues.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "platform/Log.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<const char*, 11> kKeys{"a",   "b",   "c",   "alpha", "beta", "gamma",
                                            "h_a", "h_b", "h_c", "U",     "A"};

// The bytes of the input, read from the front; zeros once they are used up.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return position_ < size_ ? data_[position_++] : 0; }
    bool empty() const { return position_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// A value whose written digits are those of `value` changed at one end: a digit put before or
// after them, or the last one dropped. Such values make the text a reduction looks for stand
// in other places too (20-1 inside 120-1, 7.5 at the start of 7.51).
double relatedValue(double value, uint8_t how, uint8_t digit) {
    std::array<char, 400> buffer;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 2,
                                       std::fabs(value), std::chars_format::fixed);
    if (written.ec != std::errc() || !std::isfinite(value)) {
        return value;
    }
    std::string digits(buffer.data(), written.ptr);
    const char added = static_cast<char>('1' + digit % 9);
    switch (how % 4) {
        case 0:
            digits.insert(digits.begin(), added);
            break;
        case 1:
            digits += digits.find('.') == std::string::npos ? std::string(".") + added
                                                            : std::string(1, added);
            break;
        case 2:
            if (digits.size() > 1) {
                digits.pop_back();
            }
            break;
        default:
            digits += added;
            break;
    }
    return std::copysign(std::strtod(digits.c_str(), nullptr), value);
}

// A value from the input; `earlier` holds the values of the set so far, whose digits a value
// may repeat with a change at one end.
double nextValue(Bytes& bytes, const std::vector<double>& earlier) {
    static constexpr std::array<double, 24> kSpecial{
        0,   -0.0, 1,   2,  3,  5,   7,     8,      30,    45,     60,  90,
        120, 180,  270, -1, -3, 0.5, 1e-13, -1e-13, 1e300, 1e-300, 0.1, 12.5};
    const uint8_t kind = bytes.next();
    if (kind < 120) {
        return kSpecial[kind % kSpecial.size()];
    }
    if (kind < 160) {
        if (earlier.empty() || kind % 4 == 0) {
            // A short number of few different digits: equal digits in different places.
            static constexpr std::array<double, 8> kFewDigits{1, 2, 10, 12, 20, 21, 1.2, 2.1};
            return kFewDigits[bytes.next() % kFewDigits.size()];
        }
        const double value = earlier[bytes.next() % earlier.size()];
        return relatedValue(value, bytes.next(), bytes.next());
    }
    if (kind < 200) {
        // A decimal with up to four places.
        const int whole = bytes.next() | (bytes.next() << 8);
        return (kind % 2 == 0 ? 1 : -1) * (whole + bytes.next() / 256.0);
    }
    if (kind < 250) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits = (bits << 8) | bytes.next();
        }
        return std::bit_cast<double>(bits);
    }
    constexpr std::array<double, 3> kNonFinite{std::numeric_limits<double>::infinity(),
                                               -std::numeric_limits<double>::infinity(),
                                               std::numeric_limits<double>::quiet_NaN()};
    return kNonFinite[kind % 3];
}

// A formula text from the input: numbers, keys, the operators and the constructs the
// evaluator reduces, nested a few levels.
void appendExpression(std::string& text, Bytes& bytes, int depth) {
    static constexpr std::array<const char*, 10> kNumbers{"2", "0.5",  "180", "1",  "0",
                                                          "3.25", "10", "90", "120", "20"};
    const uint8_t choice = bytes.next();
    if (depth > 4 || bytes.empty() || choice % 16 < 5) {
        if (choice % 2 == 0) {
            // "x" stands for the first given value in a relation.
            text += choice % 3 == 0 ? "x" : kKeys[(choice / 2) % kKeys.size()];
        } else {
            text += kNumbers[(choice / 2) % kNumbers.size()];
        }
        return;
    }
    static constexpr std::array<const char*, 6> kFunctions{"\\sin",    "\\cos",    "\\tan",
                                                           "\\arcsin", "\\arccos", "\\arctan"};
    switch (choice % 16) {
        case 5:
        case 6:
        case 7:
        case 8: {
            static constexpr std::array<const char*, 5> kOperators{"+", "-", "\\cdot", "*", " - "};
            appendExpression(text, bytes, depth + 1);
            text += kOperators[bytes.next() % kOperators.size()];
            appendExpression(text, bytes, depth + 1);
            return;
        }
        case 9:
            text += "\\frac{";
            appendExpression(text, bytes, depth + 1);
            text += "}{";
            appendExpression(text, bytes, depth + 1);
            text += "}";
            return;
        case 10:
            text += bytes.next() % 2 == 0 ? "\\sqrt{" : "\\sqrt[3]{";
            appendExpression(text, bytes, depth + 1);
            text += "}";
            return;
        case 11:
            appendExpression(text, bytes, depth + 1);
            text += "^{";
            appendExpression(text, bytes, depth + 1);
            text += "}";
            return;
        case 12:
            text += kFunctions[bytes.next() % kFunctions.size()];
            text += bytes.next() % 4 == 0 ? "{" : "(";
            appendExpression(text, bytes, depth + 1);
            text += text.back() == '{' ? "}" : ")";
            return;
        case 13:
            text += "\\left(";
            appendExpression(text, bytes, depth + 1);
            text += "\\right)";
            return;
        case 14:
            text += "-";
            appendExpression(text, bytes, depth + 1);
            return;
        default:
            text += "(";
            appendExpression(text, bytes, depth + 1);
            text += ")";
            return;
    }
}

// Stops the run where the compiled form gave another result than the text.
void expectSame(const std::string& latex, const tavo::FormulaValues& values,
                const std::optional<double>& expected, const std::optional<double>& actual) {
    const bool same = expected && actual ? (std::isnan(*expected) && std::isnan(*actual)) ||
                                               std::bit_cast<uint64_t>(*expected) ==
                                                   std::bit_cast<uint64_t>(*actual)
                                         : expected.has_value() == actual.has_value();
    if (same) {
        return;
    }
    std::fprintf(stderr, "difference on %s: text %.17g (%d), compiled %.17g (%d)\n", latex.c_str(),
                 expected.value_or(0), expected.has_value(), actual.value_or(0),
                 actual.has_value());
    for (const auto& [key, value] : values) {
        std::fprintf(stderr, "  %s = %.17g\n", key.c_str(), value);
    }
    std::abort();
}

// Stops the run where the written value's shortcuts read otherwise than the result text.
void expectSameWritten(double value) {
    const double fast =
        tavo::detail::writtenValue(value, tavo::TavoFormulaCalculation::kDecimalPlaces);
    const double text =
        tavo::detail::writtenValueByText(value, tavo::TavoFormulaCalculation::kDecimalPlaces);
    if ((std::isnan(fast) && std::isnan(text)) ||
        std::bit_cast<uint64_t>(fast) == std::bit_cast<uint64_t>(text)) {
        return;
    }
    std::fprintf(stderr, "written value of %a: %a, text %a\n", value, fast, text);
    std::abort();
}

// A table of the keys, for the values by slot.
const std::shared_ptr<const tavo::KeySlots>& keySlots() {
    static const auto table = std::make_shared<const tavo::KeySlots>(
        std::vector<std::string>(kKeys.begin(), kKeys.end()));
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavo::Log::shared().setEnabled(false);
    Bytes bytes(data, size);
    const uint8_t mode = bytes.next();
    // Three sets of values: each formula is evaluated with all of them three times, so that the
    // later evaluations come from a compilation where there is one.
    std::array<tavo::FormulaValues, 3> valueSets;
    std::vector<double> earlier;
    for (tavo::FormulaValues& values : valueSets) {
        earlier.clear();
        for (const char* key : kKeys) {
            const uint8_t presence = bytes.next();
            if (presence % 8 != 0) {
                values[key] = nextValue(bytes, earlier);
                // The value, and quotients with the one before, whose digits run on.
                expectSameWritten(values[key]);
                if (!earlier.empty()) {
                    expectSameWritten(values[key] / earlier.back());
                    expectSameWritten(earlier.back() / values[key]);
                }
                earlier.push_back(values[key]);
            }
        }
    }
    if (mode % 2 == 0) {
        // The formula file, loaded once; its compilations are kept from input to input. Every
        // other input takes the file from the snapshot built into the program, whose formulas
        // start with the compilations made when it was built.
        static tavo::TavoFormula& parsed = []() -> tavo::TavoFormula& {
            tavo::TavoFormula& formulas = tavo::TavoFormula::shared();
            formulas.loadFormulas("Arbitrary Triangle");
            return formulas;
        }();
        static tavo::TavoFormula fromSnapshot = [] {
            tavo::TavoFormula formulas;
            formulas.useSnapshots(tavo::builtInFormulaSnapshots());
            formulas.loadFormulas("Arbitrary Triangle");
            return formulas;
        }();
        const tavo::TavoFormula& catalogue = mode % 4 == 0 ? fromSnapshot : parsed;
        // The third round reads the values by slot, as the consistency check does.
        for (const tavo::Formula& formula : catalogue.formulas) {
            for (int round = 0; round < 3; ++round) {
                for (const tavo::FormulaValues& values : valueSets) {
                    const std::optional<tavo::SlotValues> slots =
                        tavo::SlotValues::of(keySlots(), values);
                    expectSame(
                        std::string(formula.latex.view()), values,
                        tavo::TavoFormulaCalculation().evaluate(formula.type, formula.given,
                                                                formula.latex, values),
                        round == 2 && slots ? formula.evaluate(*slots) : formula.evaluate(values));
                }
            }
        }
        return 0;
    }
    std::string latex = "y=";
    appendExpression(latex, bytes, 0);
    const std::string type = mode % 3 == 0 ? "Relation" : "Equation";
    const std::vector<std::string> given{"a"};
    tavo::CompiledFormula compiled(type, given, latex);
    for (int round = 0; round < 3; ++round) {
        for (const tavo::FormulaValues& values : valueSets) {
            const std::optional<tavo::SlotValues> slots = tavo::SlotValues::of(keySlots(), values);
            expectSame(latex, values,
                       tavo::TavoFormulaCalculation().evaluate(type, given, latex, values),
                       round == 2 && slots ? compiled.evaluate(*slots) : compiled.evaluate(values));
        }
    }
    return 0;
}
