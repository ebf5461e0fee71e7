// The six trigonometric reductions; their arithmetic is detail::operate's.

#include "latex/ExpressionScan.hpp"
#include "latex/Operation.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <string>

namespace tavo {
namespace {

// Whether `name` followed by `open` occurs anywhere in the text.
bool containsCall(std::string_view text, std::string_view name, char open) {
    // The search resumes one character after each hit, so a name followed by something else, as in
    // "\sinh(", does not hide a later real call.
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

// Reduces at most one call per invocation: it walks the occurrences of `name` from the left and
// stops at the first whose argument reads as a number and whose result is written back. False
// means that no call was replaced.
bool TavoFormulaCalculation::reduceTrigonometric(std::string& text, std::string_view name,
                                                 detail::Operation function) const {
    if (text.find(name) == std::string::npos) {
        return false;
    }
    // The parenthesised form wins for the whole call when it occurs anywhere.
    const bool parenthesised = containsCall(text, name, '(');
    // In "\sin{1}+\sin(2)" the second call is reduced first; the braced one has to wait for a
    // later invocation, when no "\sin(" is left.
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
        // An argument that is not yet a number, such as "x", does not end the search, since a
        // later call may already be computable.
        if (!angle) {
            continue;
        }
        // The call is rebuilt exactly as it is spelled in the text, because writeResult finds what
        // to replace by matching this target. `argument` is a view into `text`, so it must not be
        // used once the text has changed.
        detail::ShortText target;
        target.append(name).append(open).append(argument).append(close);
        if (writeResult(text, position, target.view(), function, *angle)) {
            return true;
        }
    }
    return false;
}

// The leading backslash is part of the name, which keeps this search from matching the "sin"
// inside "\arcsin".
bool TavoFormulaCalculation::reduceSin(std::string& text) const {
    return reduceTrigonometric(text, "\\sin", detail::Operation::kSin);
}

bool TavoFormulaCalculation::reduceArcsin(std::string& text) const {
    return reduceTrigonometric(text, "\\arcsin", detail::Operation::kArcsin);
}

bool TavoFormulaCalculation::reduceCos(std::string& text) const {
    return reduceTrigonometric(text, "\\cos", detail::Operation::kCos);
}

bool TavoFormulaCalculation::reduceArccos(std::string& text) const {
    return reduceTrigonometric(text, "\\arccos", detail::Operation::kArccos);
}

bool TavoFormulaCalculation::reduceTan(std::string& text) const {
    return reduceTrigonometric(text, "\\tan", detail::Operation::kTan);
}

bool TavoFormulaCalculation::reduceArctan(std::string& text) const {
    return reduceTrigonometric(text, "\\arctan", detail::Operation::kArctan);
}

}  // namespace tavo
