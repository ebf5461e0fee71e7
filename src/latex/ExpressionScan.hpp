#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Scanning helpers shared by the evaluator's reductions; not part of the folder's public surface.
namespace tavo::detail {

// Characters of a regular-expression word: [A-Za-z0-9_].
constexpr bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Characters of a digit run, the operands of powers and operators: [0-9.].
constexpr bool isDigitRunCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// Start of the digit run that ends at `end` (equal to `end` when there is none).
size_t digitRunStart(std::string_view text, size_t end);

// End of the digit run that starts at `start`.
size_t digitRunEnd(std::string_view text, size_t start);

// The value of `text` when the C locale's strtod would consume all of it: optional sign,
// decimal or hexadecimal digits, optional exponent, or the words for infinity and NaN.
std::optional<double> numberValue(std::string_view text);

// The first non-empty piece of `text` split at `delimiter`, and the position just after it.
struct Piece {
    std::string_view text;
    size_t end = 0;
};
Piece firstPiece(std::string_view text, char delimiter);

// `text` without any `c`.
std::string withoutCharacter(std::string_view text, char c);

// Whether "nan" occurs in any letter case.
bool containsNaN(std::string_view text);

}  // namespace tavo::detail
