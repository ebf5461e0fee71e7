/*
 * Counts the digits after the last point in each of two number texts and returns the larger count.
 */
#include "numbers/TavoDigitAnalyser.hpp"

#include <algorithm>
#include <cstddef>

namespace tavo {
namespace {

bool isWholeNumberText(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // One leading sign is dropped; a sign standing alone leaves nothing and fails the test
        // below.
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
}

// "3.25" counts 2 and "12" counts 0.
std::size_t countedFractionDigits(std::string_view text) {
    const std::size_t point = text.rfind('.');
    if (point == std::string_view::npos) {
        return 0;
    }
    const std::string_view fraction = text.substr(point + 1);
    return isWholeNumberText(fraction) ? fraction.size() : 0;
}

}  // namespace

double TavoDigitAnalyser::decimalPlaces(std::string_view numeratorText,
                                        std::string_view denominatorText) {
    return static_cast<double>(
        std::max(countedFractionDigits(numeratorText), countedFractionDigits(denominatorText)));
}

}  // namespace tavo
