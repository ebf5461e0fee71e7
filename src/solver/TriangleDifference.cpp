/*
 * Words the notice for an input that two triangles fit, with a value that tells them apart, and a
 * numbered heading for one of several triangles. Both functions append their parameters to the
 * message key, joined by the ErrorManager's separator, and leave the final wording to
 * ErrorManager::message. The headline reads both figures' values and also their solution steps,
 * which decide between "=" and "≈".
 */
#include "solver/TriangleDifference.hpp"

#include "core/LocalizedString.hpp"
#include "core/PlainLatex.hpp"
#include "core/TavoStringOutput.hpp"
#include "input/ErrorManager.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "solver/TavoArbitraryTriangle.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tavo {
namespace {

// Scaled by the larger of 1 and the first value: at 1000 a gap up to 1e-6 counts as the same, and
// near zero the tolerance stays at 1e-9.
constexpr double kSameValue = 1e-9;

// "β ≈ 64.15 °": the value as its derivation step showed it, with "≈" where that step rounded.
std::string valueText(const std::string& key, const SolvedFigure& figure, int places) {
    const auto symbol = TavoFormulaSymbol::shared().findSymbol("Geometry", "Arbitrary Triangle", key);
    const std::string unit = symbol ? TavoFormulaUnit::shared().unitLabel(symbol->unit, false) : "";
    const std::string name = plainLatex(symbol ? symbol->latex : key);
    // Throws when the key is missing, so the caller looks the key up in both figures first.
    const double value = figure.values.at(key);
    const std::string number = plainLatex(TavoStringOutput::normalizeLatex(
        TavoStringOutput::numberLatex(value, {}, "", unit, places, true, false)));
    const std::string title = symbol ? LocalizedString(symbol->name) : key;
    const bool rounded = std::any_of(
        figure.solutionSteps.begin(), figure.solutionSteps.end(), [&](const SolutionStep& step) {
            return step.title == title && step.text.find("\\approx") != std::string::npos;
        });
    return name + (rounded ? " ≈ " : " = ") + number;
}

}  // namespace

std::string twoTrianglesHeadline(const std::vector<SolvedFigure>& figures, int decimalPlaces,
                                 bool withFraction) {
    if (figures.size() != 2) {
        return {};
    }
    const int places = withFraction ? 10 : decimalPlaces;
    for (const std::string& key : TavoArbitraryTriangle::fieldKeys()) {
        const auto first = figures[0].values.find(key);
        const auto second = figures[1].values.find(key);
        if (first == figures[0].values.end() || second == figures[1].values.end() ||
            std::fabs(first->second - second->second) <=
                kSameValue * std::max(1.0, std::fabs(first->second))) {
            continue;
        }
        const std::string separator(ErrorManager::parameterSeparator);
        return ErrorManager::message("Two triangles fit: %0 or %1" + separator +
                                     valueText(key, figures[0], places) + separator +
                                     valueText(key, figures[1], places));
    }
    // Two figures that differ in no input field also end here with an empty text.
    return {};
}

std::string triangleHeading(size_t index, size_t count) {
    // fmt fills only the braces; "%0" and "%1" stay for the message lookup. Index 1 of 2 appends
    // "2" and "2".
    return ErrorManager::message(fmt::format("Triangle %0 of %1{0}{1}{0}{2}",
                                             ErrorManager::parameterSeparator, index + 1, count));
}

}  // namespace tavo
