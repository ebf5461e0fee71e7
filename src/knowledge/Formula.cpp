#include "knowledge/Formula.hpp"

#include "knowledge/KeyReplacement.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "latex/ExpressionScan.hpp"
#include "latex/SlotValues.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "numbers/DecimalFormat.hpp"
#include "numbers/ScientificNotation.hpp"
#include "platform/Log.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace tavo {
namespace {

constexpr std::string_view placeholder = "\xC2\xA7";  // "§", never part of a formula text
constexpr int defaultTextPlaces = 10;

std::vector<std::string_view> splitKeepingEmpty(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

// The value of `key` as the steps show it; absent when the key has no value.
std::optional<std::string> valueText(const ValuesMap& values, std::string_view key,
                                     std::string_view unit, int places) {
    const auto found = values.find(std::string(key));
    if (found == values.end() || !found->second || !found->second->value()) {
        return std::nullopt;
    }
    return found->second->latexText(unit, false, false, places);
}

// Puts `text` in for every whole-word `key`; in front of "^" the text is bracketed so that the
// whole number, unit included, is the base of the power. A placeholder standing in the formula
// itself takes the text as well.
std::string substituteKey(std::string_view latex, std::string_view key, std::string_view text) {
    const auto append = [text](std::string& result, std::string_view rest) {
        if (rest.starts_with('^')) {
            result.append("(").append(text).append(")");
        } else {
            result.append(text);
        }
    };
    std::string result;
    if (latex.find(placeholder) != std::string_view::npos) {
        const std::string marked =
            TavoFormulaCalculation::replaceWholeWord(latex, key, placeholder);
        const std::vector<std::string_view> pieces = splitKeepingEmpty(marked, placeholder);
        result = pieces.front();
        for (std::size_t index = 1; index < pieces.size(); ++index) {
            append(result, pieces[index]);
            result.append(pieces[index]);
        }
        return result;
    }
    // Without a placeholder in the formula the occurrences of the key are the places, found
    // in one walk.
    std::size_t copied = 0;
    for (std::size_t position = detail::findWholeWord(latex, key, 0);
         position != std::string_view::npos; position = detail::findWholeWord(latex, key, copied)) {
        result.append(latex.substr(copied, position - copied));
        copied = position + key.size();
        append(result, latex.substr(copied));
    }
    result.append(latex.substr(copied));
    return result;
}

// The formula with every key typeset as its symbol's LaTeX, from the symbols as they are.
std::string typesetLatex(const Formula& formula) {
    TavoFormulaSymbol& symbols = TavoFormulaSymbol::shared();
    std::vector<KeyReplacement> typeset;
    typeset.reserve(formula.given.size() + 1);
    const auto add = [&](std::string_view key) {
        if (const Symbol* symbol = symbols.findSymbolRef(formula.subcategory, formula.topic, key)) {
            typeset.push_back({key, symbol->latex});
        }
    };
    add(formula.searched);
    std::for_each(formula.given.begin(), formula.given.end(), add);
    if (std::optional<std::string> text = replaceKeysInOneWalk(formula.latex, typeset, false)) {
        return std::move(*text);
    }
    std::string text(formula.latex.view());
    for (const auto& [key, symbolLatex] : typeset) {
        text = TavoFormulaCalculation::replaceWholeWord(text, key, symbolLatex);
    }
    return text;
}

// 10^places as its decimal text "1e<places>" reads: exactly the power up to 10^22, the largest
// a double holds exactly, so those come from a table instead of a text parsed on every call.
double powerOfTen(int places) {
    static constexpr std::array<double, 23> kExactPowers{
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (places >= 0 && static_cast<std::size_t>(places) < kExactPowers.size()) {
        return kExactPowers[static_cast<std::size_t>(places)];
    }
    return parseDouble("1e" + std::to_string(places)).value_or(1.0);
}

// The evaluated result of `formula` as calculate gives it.
FormulaValue calculated(const Formula& formula, const std::optional<double>& evaluated,
                        std::optional<int> decimalPlaces) {
    if (!evaluated) {
        logLine("FORMULA: {} = {} gives no number", formula.searched, formula.latex);
    }
    const double value = evaluated.value_or(NAN);
    if (!decimalPlaces) {
        return {value, std::isnan(value)};
    }
    const double result = roundHalfAwayFromZero(value, *decimalPlaces);
    // NaN never equals itself, so a NaN result counts as rounded.
    return {result, result != value};
}

}  // namespace

std::map<std::string, double> plainValues(const ValuesMap& values) {
    std::map<std::string, double> numbers;
    for (const auto& [key, digit] : values) {
        if (digit) {
            if (const std::optional<double> number = digit->value()) {
                // The keys come in order: each goes at the end, with no comparison.
                numbers.emplace_hint(numbers.end(), key, *number);
            }
        }
    }
    return numbers;
}

double roundHalfAwayFromZero(double value, int places) {
    // A value shown with a power of ten keeps as many digits in its mantissa as the places ask.
    if (showsPowerOfTen(value, places)) {
        return roundedMantissa(value, places);
    }
    // 10^places read from its decimal text is the double nearest to the exact power.
    const double scale = powerOfTen(places);
    // From 2^52 on a double has no digits beyond the place to round.
    if (!(std::fabs(value) * scale < 0x1p52)) {
        return value;
    }
    return std::round(value * scale) / scale;
}

std::string Formula::displayLatex() const {
    // A typesetting that loads the symbols first is kept under the number of the load before,
    // so the next call writes it once more: load numbers only grow.
    return caches->stepTexts.typesetText(TavoFormulaSymbol::shared().loads,
                                         [this] { return typesetLatex(*this); });
}

std::string Formula::substitutedLatex(const ValuesMap& values,
                                      std::optional<int> decimalPlaces) const {
    const int places = decimalPlaces.value_or(defaultTextPlaces);
    std::vector<std::pair<std::string_view, std::string>> numbers;
    numbers.reserve(given.size());
    for (const std::string_view key : given) {
        const Symbol* symbol = TavoFormulaSymbol::shared().findSymbolRef(subcategory, topic, key);
        const std::string unit =
            symbol ? TavoFormulaUnit::shared().unitLabel(symbol->unit, false) : std::string();
        if (std::optional<std::string> number = valueText(values, key, unit, places)) {
            numbers.emplace_back(key, std::move(*number));
        }
    }
    std::vector<KeyReplacement> putIn;
    putIn.reserve(numbers.size());
    for (const auto& [key, number] : numbers) {
        putIn.push_back({key, number});
    }
    std::string text;
    appendSubstitutedLatex(text, putIn);
    return text;
}

void Formula::appendSubstitutedLatex(std::string& out,
                                     std::span<const KeyReplacement> numbers) const {
    const size_t start = out.size();
    // A placeholder in the formula or in a number takes the numbers one after the other.
    const bool oneWalk =
        latex.view().find(placeholder) == std::string::npos &&
        std::none_of(numbers.begin(), numbers.end(), [](const KeyReplacement& number) {
            return number.text.find(placeholder) != std::string_view::npos;
        }) &&
        appendKeysReplacedInOneWalk(out, latex, numbers, true);
    if (!oneWalk) {
        std::string text(latex.view());
        for (const auto& [key, number] : numbers) {
            text = substituteKey(text, key, number);
        }
        out.append(text);
    }
    // Only the last side of "=" that is not empty stays.
    size_t end = out.size();
    while (end > start) {
        const std::size_t equals =
            std::string_view(out).substr(start, end - start).rfind('=');
        out.resize(end);
        if (equals == std::string_view::npos) {
            return;
        }
        if (start + equals + 1 < end) {
            out.erase(start, equals + 1);
            return;
        }
        end = start + equals;
    }
    out.resize(start);
}

std::string Formula::relationLatex(const ValuesMap& values,
                                   std::optional<int> decimalPlaces) const {
    const std::string display = displayLatex();
    if (given.empty()) {
        return display;
    }
    const std::optional<std::string> number =
        valueText(values, given.front(), "", decimalPlaces.value_or(defaultTextPlaces));
    return number ? TavoFormulaCalculation::replaceWholeWord(display, "x", *number) : display;
}

std::optional<double> Formula::evaluate(const std::map<std::string, double>& values) const {
    return caches->compiled.evaluate(type, given, latex, values);
}

std::optional<double> Formula::evaluate(const PlainKeyValues& values) const {
    return caches->compiled.evaluate(type, given, latex, values);
}

std::optional<double> Formula::evaluate(const SlotValues& values) const {
    return caches->compiled.evaluate(type, given, latex, values);
}

FormulaValue Formula::calculate(const ValuesMap& values, std::optional<int> decimalPlaces) const {
    return calculate(plainValues(values), decimalPlaces);
}

FormulaValue Formula::calculate(const std::map<std::string, double>& values,
                                std::optional<int> decimalPlaces) const {
    return calculated(*this, evaluate(values), decimalPlaces);
}

FormulaValue Formula::calculate(const SlotValues& values, std::optional<int> decimalPlaces) const {
    return calculated(*this, evaluate(values), decimalPlaces);
}

bool Formula::conditionsWellFormed() const {
    return !conditions || conditions->malformed().empty();
}

}  // namespace tavo
