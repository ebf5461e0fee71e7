// The reductions of grouping constructs: a bracket pair around a number, roots and fractions.
// Each looks at its markers from left to right and computes the first whose operands are
// numbers already; malformed occurrences are passed over.

#include "latex/ExpressionScan.hpp"
#include "latex/Operation.hpp"
#include "latex/ReductionTrace.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "numbers/TextReplace.hpp"

#include <string>

namespace tavo {

// Drops one bracket pair per call and returns true at once. Only the piece after the last "(" of a
// nest can start with a bare number, so inner pairs go before outer ones.
bool TavoFormulaCalculation::reduceBrackets(std::string& text) const {
    if (text.find('(') == std::string::npos) {
        return false;
    }
    // The pieces of the text split at "(", the one before the first "(" included.
    size_t start = 0;
    while (start < text.size()) {
        const std::string_view view(text);
        const size_t next = std::min(view.find('(', start), view.size());
        const size_t pieceStart = start;
        const std::string_view piece = view.substr(start, next - start);
        // When no further "(" follows, next is the text's size and start ends up one past it,
        // which stops the loop.
        start = next + 1;
        if (piece.find(')') == std::string_view::npos) {
            continue;
        }
        const detail::Piece inner = detail::firstPiece(piece, ')');
        // A bracketed number raised to a power is left whole for the power.
        if (!isNumberText(inner.text) || piece.substr(inner.end).starts_with(")^{")) {
            continue;
        }
        // Both texts are assembled as copies, since inner.text is a view into the text that the
        // replacement changes.
        detail::ShortText target;
        target.append('(').append(inner.text).append(')');
        detail::ShortText result;
        // The plus sign leaves joining the signs to the clean-up rewrites: "5-(-2)" becomes
        // "5-+-2", then "5--2", then "5+2".
        result.append('+').append(inner.text);
        if (trace != nullptr) {
            // The bracket that opens this piece; the first piece has none.
            trace->located(text, pieceStart == 0 ? std::string::npos : pieceStart - 1,
                           target.view());
        }
        if (replaceFirst(text, target.view(), result.view())) {
            return true;
        }
    }
    return false;
}

// Handles both root forms. In "\sqrt{\sqrt{16}}" the outer radicand reads as "\sqrt16", which is
// no number, so the loop moves on to the inner root.
bool TavoFormulaCalculation::reduceSqrt(std::string& text) const {
    constexpr std::string_view kMarker = "\\sqrt";
    for (size_t position = text.find(kMarker); position != std::string::npos;
         position = text.find(kMarker, position + 1)) {
        const std::string_view rest = std::string_view(text).substr(position + kMarker.size());
        // For "\sqrt[3]{8}" this piece is "[3", giving the index 3. For "\sqrt{9}+1" there is no
        // "]", so the piece is all of "{9}+1", which is no number and leaves n empty.
        const detail::Piece first = detail::firstPiece(rest, ']');
        detail::ShortText index;
        index.appendWithout(first.text, '[');
        const std::optional<double> n = detail::numberValue(index.view());
        // With an index the radicand follows the "]"; without one it lies in the piece already
        // taken.
        const std::string_view radicandPiece =
            n ? detail::firstPiece(rest.substr(first.end), ']').text : first.text;
        detail::ShortText radicand;
        radicand.appendWithout(detail::firstPiece(radicandPiece, '}').text, '{');
        const std::optional<double> r = detail::numberValue(radicand.view());
        if (!r) {
            continue;
        }
        // The target repeats the operands as they are spelled in the text, because text made from
        // the doubles could differ, as with "0.50".
        detail::ShortText target;
        if (n) {
            target.append("\\sqrt[").append(index.view()).append("]{");
        } else {
            target.append("\\sqrt{");
        }
        target.append(radicand.view()).append('}');
        // The radicand is passed before the index, so "\sqrt[3]{8}" hands over 8, then 3.
        const bool written =
            n ? writeResult(text, position, target.view(), detail::Operation::kRoot, *r, *n)
              : writeResult(text, position, target.view(), detail::Operation::kSqrt, *r);
        if (written) {
            return true;
        }
    }
    return false;
}

// A fraction whose numerator or denominator still holds a construct is passed over, and the search
// goes on inside it: "\frac{\frac{1}{2}}{4}" gets to "\frac{1}{2}" first.
bool TavoFormulaCalculation::reduceFrac(std::string& text) const {
    constexpr std::string_view kMarker = "\\frac{";
    if (text.find("\\frac") == std::string::npos) {
        return false;
    }
    for (size_t position = text.find(kMarker); position != std::string::npos;
         position = text.find(kMarker, position + 1)) {
        const std::string_view rest = std::string_view(text).substr(position + kMarker.size());
        const detail::Piece numerator = detail::firstPiece(rest, '}');
        const std::optional<double> z = detail::numberValue(numerator.text);
        if (!z) {
            continue;
        }
        detail::ShortText denominator;
        // In "\frac{1}{4}+2" the rest from the numerator's end is "}{4}+2"; firstPiece skips the
        // leading "}" and yields "{4", which leaves "4" once the brace is dropped.
        denominator.appendWithout(detail::firstPiece(rest.substr(numerator.end), '}').text, '{');
        const std::optional<double> d = detail::numberValue(denominator.view());
        if (!d) {
            continue;
        }
        detail::ShortText target;
        target.append(kMarker)
            .append(numerator.text)
            .append("}{")
            .append(denominator.view())
            .append('}');
        if (writeResult(text, position, target.view(), detail::Operation::kFrac, *z, *d)) {
            return true;
        }
    }
    return false;
}

}  // namespace tavo
