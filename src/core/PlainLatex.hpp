#pragma once

#include <string>
#include <string_view>

namespace tavo {

// LaTeX of a solution step as text for a terminal: fractions as (a)/(b), roots as √(x), Greek
// letters and operators as their Unicode characters, line breaks as new lines.
std::string plainLatex(std::string_view latex);

// A solution step's LaTeX as terminal text, appended to `out`: the same text as plainLatex of
// the step's cleaned-up LaTeX (TavoStringOutput::normalizeLatex), in one walk where the clean-up
// would only join spaces and mark brackets, which is what derived steps hold.
void appendPlainStepText(std::string& out, std::string_view latex);

}  // namespace tavo
