#pragma once

#include "app/SolveCommand.hpp"

#include <string>
#include <vector>

namespace tavo {

struct EvalOptions {
    std::string latex;                     // the formula text
    std::vector<std::string> assignments;  // KEY=NUMBER
    std::string type = "Equation";         // Equation, Relation or none
    std::vector<std::string> given;        // the formula's given keys (Relation: x is the first)
    bool verbose = false;                  // print the text of every reduction cycle
};

// Evaluates one formula text the way the solver does, for the authors of formula files: prints
// the result as the shortest text that reads back to the same double, "NaN" for NaN; 1 when the
// text does not reduce to a number, 2 for a malformed KEY=NUMBER.
CommandOutput runEval(const EvalOptions& options);

}  // namespace tavo
