#pragma once

#include "numbers/NaturalConstant.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tavo {

// One side of a typed number: "2π", "-x", "1.5".
struct ParsedTerm {
    double value = 0;
    NaturalConstants constants;
    std::string variable;  // "" for none
    double power = 0;      // 1 when a variable was read
};

// Reads a term: at most one constant (π or e) and at most one letter variable, each only as the
// last character, in front of a plain decimal number with an optional sign. π alone reads as 1
// and -π as -1, likewise a variable. On failure gives the error key.
std::variant<ParsedTerm, std::string> parseTerm(std::string_view term);

// Whether the code point counts as a letter of any script (a variable name).
bool isLetterCodePoint(char32_t codePoint);

}  // namespace tavo
