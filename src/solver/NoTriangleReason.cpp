#include "solver/NoTriangleReason.hpp"

#include "core/LocalizedString.hpp"
#include "core/PlainLatex.hpp"
#include "core/TavoStringOutput.hpp"
#include "input/ErrorManager.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "numbers/TextReplace.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace tavo {
namespace {

// A function whose argument has to lie in a range for the step to give a number.
struct Restricted {
    std::string_view opening;  // the function's LaTeX up to and with its opening bracket
    char closing;
    std::string_view reasonKey;
    bool (*fits)(double);
};

constexpr std::array<Restricted, 3> kRestricted{{
    {"\\arcsin(", ')', "noTriangleSine", [](double x) { return std::fabs(x) <= 1; }},
    {"\\arccos(", ')', "noTriangleCosine", [](double x) { return std::fabs(x) <= 1; }},
    {"\\sqrt{", '}', "noTriangleRoot", [](double x) { return x >= 0; }},
}};

// The text between the bracket that opens at `start` and the one that closes it.
std::optional<std::string_view> bracketed(std::string_view text, size_t start, char closing) {
    const char opening = text[start];
    int depth = 0;
    for (size_t index = start; index < text.size(); ++index) {
        if (text[index] == opening) {
            ++depth;
        } else if (text[index] == closing && --depth == 0) {
            return text.substr(start + 1, index - start - 1);
        }
    }
    return std::nullopt;
}

// The formula's expression with only `part` after the "=", so that it computes and typesets
// that part alone.
Formula partOf(const Formula& formula, std::string_view part) {
    Formula piece = formula;
    piece.latex = std::string(formula.searched.view()) + " = " + std::string(part);
    return piece;
}

std::string plainExpression(const Formula& formula, std::string_view part) {
    Formula piece = formula;
    piece.latex = std::string(part);
    return plainLatex(TavoStringOutput::normalizeLatex(piece.displayLatex()));
}

// "≈ 1.21": two decimal places, or as many more as it takes for the number shown to stay out
// of `fits` (a sine of 1.0000003 is not shown as 1).
std::string plainNumber(double value, std::string_view unit, bool (*fits)(double) = nullptr) {
    int places = 2;
    while (fits != nullptr && places < 10 && fits(roundHalfAwayFromZero(value, places))) {
        ++places;
    }
    const std::string number = plainLatex(TavoStringOutput::normalizeLatex(
        TavoStringOutput::numberLatex(value, {}, "", unit, places, true, true)));
    return (roundHalfAwayFromZero(value, places) == value ? "= " : "≈ ") + number;
}

// The localised text of `key` with the parameters put in at "%0", "%1", ...
std::string reason(std::string_view key, const std::vector<std::string>& parameters) {
    std::string text = LocalizedString(key);
    for (size_t index = 0; index < parameters.size(); ++index) {
        replaceAll(text, "%" + std::to_string(index), parameters[index]);
    }
    return text;
}

std::string expressionOf(std::string_view latex) {
    const size_t equals = latex.rfind('=');
    return std::string(equals == std::string_view::npos ? latex : latex.substr(equals + 1));
}

std::string unitOf(const Formula& formula, std::string_view key) {
    const auto symbol = TavoFormulaSymbol::shared().findSymbol(formula.subcategory, formula.topic, key);
    return symbol ? TavoFormulaUnit::shared().unitLabel(symbol->unit, false) : "";
}

std::string nameOf(const Formula& formula, std::string_view key) {
    const auto symbol = TavoFormulaSymbol::shared().findSymbol(formula.subcategory, formula.topic, key);
    return plainLatex(symbol ? symbol->latex : key);
}

}  // namespace

std::string contradictionKey(const std::string& key, const Formula& formula,
                             const ValuesMap& values, std::optional<int> decimalPlaces) {
    const std::string unit = unitOf(formula, key);
    const double computed = formula.calculate(values, decimalPlaces).value;
    const auto given = values.find(key);
    const std::optional<double> typed =
        given != values.end() && given->second ? given->second->value() : std::nullopt;
    const std::string separator(ErrorManager::parameterSeparator);
    return std::string(errorkey::oppositionError) + separator + nameOf(formula, key) + " = " +
           plainExpression(formula, expressionOf(formula.latex)) + " " +
           plainNumber(computed, unit) + separator + nameOf(formula, key) + " " +
           plainNumber(typed.value_or(NAN), unit);
}

std::string noTriangleReason(const BrokenStep& step, const RuleSet& bounds) {
    const Formula& formula = step.formula;
    const std::string expression = expressionOf(formula.latex);
    if (!std::isfinite(step.value)) {
        // The first restricted function, in reading order, whose own argument is a number out
        // of its range; an argument that is no number itself failed further in.
        for (size_t position = 0; position < expression.size(); ++position) {
            for (const Restricted& function : kRestricted) {
                if (std::string_view(expression).substr(position).starts_with(function.opening)) {
                    const size_t bracket = position + function.opening.size() - 1;
                    const auto argument = bracketed(expression, bracket, function.closing);
                    if (!argument) {
                        continue;
                    }
                    const double x =
                        partOf(formula, *argument).calculate(step.values, std::nullopt).value;
                    if (std::isfinite(x) && !function.fits(x)) {
                        return reason(function.reasonKey,
                                      {step.title, plainExpression(formula, *argument),
                                       plainNumber(x, "", function.fits)});
                    }
                }
            }
        }
        return reason("noTriangleNoNumber", {step.title});
    }
    const std::string name = nameOf(formula, formula.searched);
    const std::vector<std::string> parameters{step.title, name,
                                              plainExpression(formula, expression) + " " +
                                                  plainNumber(step.value, unitOf(formula, formula.searched))};
    const auto rules = bounds.find(std::string(formula.searched.view()));
    const bool boundedAbove = rules != bounds.end() && (rules->second.contains(RuleKey::lessThan) ||
                                                        rules->second.contains(RuleKey::lessThanOrEqual));
    return reason(boundedAbove ? "noTriangleAngle" : "noTriangleNotPositive", parameters);
}

}  // namespace tavo
