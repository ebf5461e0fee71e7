// The reductions of powers and of the operators "*", "+" and "-". Their operands are digit runs
// read from the text on either side of the marker; the neighbour rules below give powers
// precedence over "*", and "*" precedence over "+" and "-".

#include "latex/ExpressionScan.hpp"
#include "latex/Operation.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <string>

namespace tavo {
namespace {

// The base of a power written before position `end`: either "(" digit run with an optional
// "-" ")" or a bare digit run, whose sign stays outside so that -3^{2} is -(3^{2}).
struct Base {
    std::string_view text;    // as it stands in the expression
    std::string_view number;  // the part that must read as a number
};

std::optional<Base> baseBefore(std::string_view left) {
    if (left.empty()) {
        return std::nullopt;
    }
    if (left.back() != ')') {
        const size_t start = detail::digitRunStart(left, left.size());
        const std::string_view run = left.substr(start);
        return Base{run, run};
    }
    const size_t close = left.size() - 1;
    size_t start = detail::digitRunStart(left, close);
    if (start > 0 && left[start - 1] == '-') {
        --start;
    }
    if (start == 0 || left[start - 1] != '(') {
        return std::nullopt;
    }
    return Base{left.substr(start - 1), left.substr(start, close - start)};
}

}  // namespace

bool TavoFormulaCalculation::reducePower(std::string& text) const {
    constexpr std::string_view kMarker = "^{";
    if (text.find('^') == std::string::npos) {
        return false;
    }
    for (size_t position = text.find(kMarker); position != std::string::npos;
         position = text.find(kMarker, position + 1)) {
        const std::string_view view(text);
        const std::optional<Base> base = baseBefore(view.substr(0, position));
        if (!base) {
            continue;
        }
        const std::optional<double> b = detail::numberValue(base->number);
        const std::string_view exponent =
            detail::firstPiece(view.substr(position + kMarker.size()), '}').text;
        const std::optional<double> e = detail::numberValue(exponent);
        if (!b || !e) {
            continue;
        }
        detail::ShortText target;
        target.append(base->text).append(kMarker).append(exponent).append('}');
        if (writeResult(text, position - base->text.size(), target.view(),
                        detail::Operation::kPower, *b, *e)) {
            return true;
        }
    }
    return false;
}

bool TavoFormulaCalculation::reduceOperator(std::string& text, char op) const {
    for (size_t position = text.find(op); position != std::string::npos;
         position = text.find(op, position + 1)) {
        const std::string_view view(text);
        // Left operand: the digit run before the operator, with a "-" directly before it.
        const size_t runStart = detail::digitRunStart(view, position);
        size_t leftStart = runStart;
        size_t before = runStart;  // one past the character that decides about precedence
        if (before > 0 && view[before - 1] == '-') {
            leftStart = before - 1;
            --before;
        } else if (before > 0 && view[before - 1] == '+') {
            --before;
        }
        if (op != '*' && before > 0 && view[before - 1] == '*') {
            continue;
        }
        const std::string_view leftText = view.substr(leftStart, position - leftStart);
        // Right operand: an optional "-" and the digit run after the operator.
        size_t rightEnd = position + 1;
        if (rightEnd < view.size() && view[rightEnd] == '-') {
            ++rightEnd;
        }
        rightEnd = detail::digitRunEnd(view, rightEnd);
        if (op != '*' && rightEnd < view.size() && view[rightEnd] == '*') {
            continue;
        }
        const std::string_view rightText = view.substr(position + 1, rightEnd - position - 1);
        const std::optional<double> left = detail::numberValue(leftText);
        if (!left) {
            continue;
        }
        const std::optional<double> right = detail::numberValue(rightText);
        if (!right) {
            continue;
        }
        const detail::Operation arithmetic = op == '*'   ? detail::Operation::kTimes
                                             : op == '+' ? detail::Operation::kPlus
                                                         : detail::Operation::kMinus;
        // The operands and the operator stand together in the text.
        const std::string_view target = view.substr(leftStart, rightEnd - leftStart);
        if (writeResult(text, leftStart, target, arithmetic, *left, *right)) {
            return true;
        }
    }
    return false;
}

}  // namespace tavo
