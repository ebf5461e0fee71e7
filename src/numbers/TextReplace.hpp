#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Replaces every occurrence of `target` in `text`, left to right, by `replacement`; the
// replacement is never searched again. Returns whether anything was replaced.
bool replaceAll(std::string& text, std::string_view target, std::string_view replacement);

// Replaces the first occurrence only. Returns whether there was one.
bool replaceFirst(std::string& text, std::string_view target, std::string_view replacement);

// The pieces of `text` between the separators, empty ones dropped ("3/" and "/3" have one).
std::vector<std::string> nonEmptyPieces(std::string_view text, char separator);

// Whether `c` is a space or a tab.
constexpr bool isHorizontalSpace(char c) {
    return c == ' ' || c == '\t';
}

// `text` without the spaces and tabs at either end.
std::string_view trimmedHorizontalSpace(std::string_view text);

}  // namespace tavo
