#pragma once

#include "numbers/NaturalConstant.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// A number as numerator over denominator, each part multiplied by named constants and by one
// letter variable with a power. Keeping the parts apart lets a typed fraction stay a fraction
// and π stay π in the solution steps, while `value` still gives the plain number.
class Digit {
  public:
    std::optional<double> z;  // absent: no value (an empty input field)
    double n = 1.0;
    NaturalConstants zConstants;
    NaturalConstants nConstants;
    std::string zVariable;
    std::string nVariable;
    double powerOfZVariable = 0;
    double powerOfNVariable = 0;

    // z / n, times the numerator's constants, divided by the denominator's, in list order.
    // Variables take no part in it.
    std::optional<double> value() const;

    // Takes over every field of `other`.
    void copyFrom(const Digit& other) { *this = other; }

    // The LaTeX of the digit, which must have a value. `bracketMode` absent brackets only a
    // rendering that starts with "-"; `keepSign` formats both parts with their own signs instead
    // of putting one "-" in front.
    std::string latexText(std::string_view unit, std::optional<bool> bracketMode, bool keepSign,
                          int maximumFractionDigits) const;

    // The LaTeX of the variable part alone; absent when the digit has no variable.
    std::optional<std::string> variableLatex() const;
};

// Digits are shared between the input list, the solver and the steps.
using DigitRef = std::shared_ptr<Digit>;

// The solver's working set of known values: symbol key -> digit.
using ValuesMap = std::map<std::string, DigitRef>;

// The plain number of `key` in the values; absent when the key is missing or has no value.
std::optional<double> valueOf(const ValuesMap& values, std::string_view key);

}  // namespace tavo
