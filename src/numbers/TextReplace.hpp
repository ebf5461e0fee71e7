#pragma once

#include <string>
#include <string_view>

namespace tavo {

// Replaces every occurrence of `target` in `text`, left to right, by `replacement`; the
// replacement is never searched again. Returns whether anything was replaced.
bool replaceAll(std::string& text, std::string_view target, std::string_view replacement);

// Replaces the first occurrence only. Returns whether there was one.
bool replaceFirst(std::string& text, std::string_view target, std::string_view replacement);

}  // namespace tavo
