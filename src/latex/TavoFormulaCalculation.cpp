#include "latex/TavoFormulaCalculation.hpp"

#include "core/TavoStringOutput.hpp"
#include "latex/ExpressionScan.hpp"
#include "numbers/DecimalFormat.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "platform/Log.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavo {
namespace {

// A value as it is put into a formula: plain positional digits that read back to the same
// double; an infinity as the largest finite double, which the reductions treat as infinite.
std::string substitutionText(double value) {
    if (std::isinf(value)) {
        const std::string digits = plainDecimal(std::numeric_limits<double>::max());
        return value > 0 ? digits : "-" + digits;
    }
    if (std::isnan(value)) {
        return "NaN";
    }
    // Values of a triangle fit a small buffer; the rare long ones take the general path.
    std::array<char, 48> buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error == std::errc{}) {
        return std::string(buffer.data(), end);
    }
    return plainDecimal(value);
}

void putIn(std::string& text, std::string_view key, double value) {
    if (text.find(key) == std::string::npos) {
        return;
    }
    text = TavoFormulaCalculation::replaceWholeWord(text, key, substitutionText(value));
}

}  // namespace

TavoFormulaCalculation::TavoFormulaCalculation()
    : operation(TavoMathOperation::shared()), output(TavoStringOutput::shared()) {}

std::optional<double> TavoFormulaCalculation::evaluate(std::string_view type,
                                                       const std::vector<std::string>& given,
                                                       std::string_view latex,
                                                       const FormulaValues& values) const {
    std::string text(latex);
    if (type == "Equation") {
        for (const auto& [key, value] : values) {
            putIn(text, key, value);
        }
    } else if (type == "Relation") {
        // A relation without a known first given value cannot be evaluated.
        if (given.empty()) {
            return std::nullopt;
        }
        const auto found = values.find(given.front());
        if (found == values.end()) {
            return std::nullopt;
        }
        putIn(text, "x", found->second);
    }

    for (;;) {
        if (detail::containsNaN(text)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (!normalizeExpression(text)) {
            return std::nullopt;
        }
        logLine("{}", text);
        if (!reduceOnce(text)) {
            return detail::numberValue(text);
        }
    }
}

bool TavoFormulaCalculation::reduceOnce(std::string& text) const {
    return reduceSin(text) || reduceArcsin(text) || reduceCos(text) || reduceArccos(text) ||
           reduceTan(text) || reduceArctan(text) || reduceBrackets(text) || reducePower(text) ||
           reduceOperator(text, '*') || reduceOperator(text, '+') || reduceOperator(text, '-') ||
           reduceSqrt(text) || reduceFrac(text);
}

bool TavoFormulaCalculation::replaceFirstOccurrence(std::string& text, std::string_view target,
                                                    std::string_view result) {
    const size_t position = text.find(target);
    if (position == std::string::npos || target.empty()) {
        return false;
    }
    text.replace(position, target.size(), result);
    text.insert(position, 1, '+');
    return true;
}

std::string TavoFormulaCalculation::resultText(double x) const {
    return TavoStringOutput::numberLatex(x, {}, "", "", decimalPlaces, true, false);
}

bool TavoFormulaCalculation::writeResult(std::string& text, std::string_view target,
                                         double value) const {
    return replaceFirstOccurrence(text, target, resultText(value));
}

}  // namespace tavo
