#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavo {

// What a command printed and how it ended: 0 done, 1 refused input (or no result), 2 usage.
struct CommandOutput {
    std::string out;
    std::string err;
    int exitCode = 0;
};

struct SolveOptions {
    std::vector<std::string> assignments;  // KEY=TEXT, as typed into the input fields
    std::optional<int> places;             // decimal places; 2 when not given
    bool exact = false;                    // exact fractions
    std::string unit;                      // length unit key; "" for metres
    std::string language;                  // string table; "" for English
    std::string format = "text";           // text, markdown or json
    std::string svgPath;                   // where to write the drawing; "" for none
};

// One calculation of the arbitrary triangle from the command line, through the same entry as
// the app's calculate action.
CommandOutput runSolve(const SolveOptions& options);

}  // namespace tavo
