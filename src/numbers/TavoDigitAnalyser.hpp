#pragma once

#include <string_view>

namespace tavo {

// Tells how many decimal places the two parts of a fraction carry.
class TavoDigitAnalyser {
public:
    // The larger number of fraction digits of the two texts (each written with "%g"); a
    // fraction part that is not a plain whole number, such as "5e-07", does not count.
    static double decimalPlaces(std::string_view numeratorText, std::string_view denominatorText);
};

}  // namespace tavo
