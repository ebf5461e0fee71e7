// The six trigonometric reductions. Angles are in degrees; the exact cases give the values at
// multiples of 90 degrees without the rounding error of the radian conversion.

#include "latex/ExpressionScan.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <cmath>
#include <limits>
#include <string>

namespace tavo {
namespace {

constexpr double kPi = 3.141592653589793;

double radians(double degrees) {
    return degrees * kPi / 180;
}

double degrees(double radians) {
    return radians * 180 / kPi;
}

double sinDegrees(double p) {
    if (std::fmod(p, 180) == 0) {
        return 0;
    }
    if (std::fmod(p - 90, 360) == 0) {
        return 1;
    }
    if (std::fmod(p - 270, 360) == 0) {
        return -1;
    }
    return std::sin(radians(p));
}

double cosDegrees(double p) {
    if (std::fmod(p + 90, 180) == 0) {
        return 0;
    }
    if (std::fmod(p, 360) == 0) {
        return 1;
    }
    if (std::fmod(p - 180, 360) == 0) {
        return -1;
    }
    return std::cos(radians(p));
}

double tanDegrees(double p) {
    if (std::fmod(p, 180) == 0) {
        return 0;
    }
    // Every odd multiple of 90 degrees, the negative ones too, is carried as positive infinity.
    if (std::fmod(p - 90, 180) == 0) {
        return std::numeric_limits<double>::infinity();
    }
    return std::tan(radians(p));
}

double arcsinDegrees(double p) {
    return degrees(std::asin(p));
}

double arccosDegrees(double p) {
    return degrees(std::acos(p));
}

double arctanDegrees(double p) {
    return degrees(std::atan(p));
}

// Whether `name` followed by `open` occurs anywhere in the text.
bool containsCall(std::string_view text, std::string_view name, char open) {
    for (size_t position = text.find(name); position != std::string_view::npos;
         position = text.find(name, position + 1)) {
        const size_t after = position + name.size();
        if (after < text.size() && text[after] == open) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool TavoFormulaCalculation::reduceTrigonometric(std::string& text, std::string_view name,
                                                 double (*compute)(double)) const {
    if (text.find(name) == std::string::npos) {
        return false;
    }
    // The parenthesised form wins for the whole call when it occurs anywhere.
    const bool parenthesised = containsCall(text, name, '(');
    const char open = parenthesised ? '(' : '{';
    const char close = parenthesised ? ')' : '}';
    for (size_t position = text.find(name); position != std::string::npos;
         position = text.find(name, position + 1)) {
        const size_t after = position + name.size();
        if (after >= text.size() || text[after] != open) {
            continue;
        }
        const std::string_view argument =
            detail::firstPiece(std::string_view(text).substr(after + 1), close).text;
        const std::optional<double> angle = detail::numberValue(argument);
        if (!angle) {
            continue;
        }
        detail::ShortText target;
        target.append(name).append(open).append(argument).append(close);
        if (writeResult(text, target.view(), compute(*angle))) {
            return true;
        }
    }
    return false;
}

bool TavoFormulaCalculation::reduceSin(std::string& text) const {
    return reduceTrigonometric(text, "\\sin", sinDegrees);
}

bool TavoFormulaCalculation::reduceArcsin(std::string& text) const {
    return reduceTrigonometric(text, "\\arcsin", arcsinDegrees);
}

bool TavoFormulaCalculation::reduceCos(std::string& text) const {
    return reduceTrigonometric(text, "\\cos", cosDegrees);
}

bool TavoFormulaCalculation::reduceArccos(std::string& text) const {
    return reduceTrigonometric(text, "\\arccos", arccosDegrees);
}

bool TavoFormulaCalculation::reduceTan(std::string& text) const {
    return reduceTrigonometric(text, "\\tan", tanDegrees);
}

bool TavoFormulaCalculation::reduceArctan(std::string& text) const {
    return reduceTrigonometric(text, "\\arctan", arctanDegrees);
}

}  // namespace tavo
