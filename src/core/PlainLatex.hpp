#pragma once

#include <string>
#include <string_view>

namespace tavo {

// LaTeX of a solution step as text for a terminal: fractions as (a)/(b), roots as √(x), Greek
// letters and operators as their Unicode characters, line breaks as new lines.
std::string plainLatex(std::string_view latex);

}  // namespace tavo
