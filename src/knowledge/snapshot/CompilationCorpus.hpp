#pragma once

#include "knowledge/Formula.hpp"

#include <vector>

namespace tavo {

// Runs calculations of the topic these formulas belong to with them, each formula compiling on
// its first uncovered evaluation, so that they end up with a compilation of every sign pattern
// those calculations meet. Formulas of a topic without a solver are left as they are.
void compileAhead(std::vector<Formula>& formulas);

}  // namespace tavo
