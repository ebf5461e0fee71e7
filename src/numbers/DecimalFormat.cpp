#include "numbers/DecimalFormat.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace tavo {
namespace {

// Large enough for the fixed notation of any finite double (the smallest subnormal has 1074
// fraction digits, written without an exponent).
constexpr size_t kFixedBufferSize = 1100;

// Left uninitialised: to_chars writes what is read, and clearing 1 KiB per number shows in the
// evaluator's time.
using FixedBuffer = std::array<char, kFixedBufferSize>;

// The shortest text that reads back to `x`, in positional notation, written into `buffer` from
// `offset` on; empty if it does not fit.
std::string_view writeFixed(FixedBuffer& buffer, size_t offset, double x) {
    char* first = buffer.data() + offset;
    auto [end, error] = std::to_chars(first, buffer.data() + buffer.size(), x,
                                      std::chars_format::fixed);
    if (error != std::errc{}) {
        return {};
    }
    return {first, static_cast<size_t>(end - first)};
}

std::string toCharsFixed(double x) {
    FixedBuffer buffer;
    const std::string_view text = writeFixed(buffer, 0, x);
    return text.empty() ? std::string("NaN") : std::string(text);
}

// Adds one unit at the last of the ASCII digits in [first, last), carrying to the left; a carry
// out of the first digit writes a "1" just before `first`, which the caller has kept free.
// Returns the new first digit.
char* incrementDigits(char* first, char* last) {
    for (char* digit = last; digit != first;) {
        --digit;
        if (*digit != '9') {
            ++*digit;
            return first;
        }
        *digit = '0';
    }
    *--first = '1';
    return first;
}

bool allZeros(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

std::string formatDecimal(double x, int maximumFractionDigits) {
    if (std::isnan(x)) {
        return "NaN";
    }
    if (std::isinf(x)) {
        return x > 0 ? "∞" : "-∞";
    }
    const size_t places = maximumFractionDigits > 0 ? static_cast<size_t>(maximumFractionDigits) : 0;
    // The digits are rounded where to_chars wrote them; one character stays free in front for a
    // carry out of the first digit (9.99 to 10.0).
    FixedBuffer buffer;
    const std::string_view text = writeFixed(buffer, 1, std::fabs(x));
    if (text.empty()) {
        return "NaN";
    }
    char* integerFirst = buffer.data() + 1;
    char* const textEnd = integerFirst + text.size();
    char* const point = std::find(integerFirst, textEnd, '.');
    // The integer digits end at the point (or the text's end); the fraction digits follow it.
    char* fractionFirst = point == textEnd ? textEnd : point + 1;
    char* fractionLast = textEnd;
    if (static_cast<size_t>(fractionLast - fractionFirst) > places) {
        const std::string_view dropped(fractionFirst + places,
                                       static_cast<size_t>(fractionLast - fractionFirst) - places);
        fractionLast = fractionFirst + places;
        // The last kept digit: the last fraction digit kept, or the last integer digit.
        // to_chars always writes an integer digit.
        const char lastKept = places > 0 ? *(fractionLast - 1) : *(point - 1);
        bool roundUp = false;
        if (dropped[0] > '5') {
            roundUp = true;
        } else if (dropped[0] == '5') {
            // Exactly half only when nothing but zeros follows; then round to the even digit.
            roundUp = !allZeros(dropped.substr(1)) || ((lastKept - '0') % 2 == 1);
        }
        if (roundUp) {
            // Close the point's gap so that the carry runs through integer and fraction digits.
            if (point != textEnd) {
                std::copy(fractionFirst, fractionLast, point);
                fractionFirst = point;
                fractionLast = point + places;
            }
            integerFirst = incrementDigits(integerFirst, fractionLast);
        }
    }
    while (fractionLast != fractionFirst && *(fractionLast - 1) == '0') {
        --fractionLast;
    }
    const std::string_view integerPart(integerFirst, static_cast<size_t>(point - integerFirst));
    const std::string_view fractionPart(fractionFirst,
                                        static_cast<size_t>(fractionLast - fractionFirst));
    const bool isZero = allZeros(integerPart) && fractionPart.empty();
    std::string result;
    result.reserve(integerPart.size() + fractionPart.size() + 2);
    if (x < 0 && !isZero) {
        result += '-';
    }
    result += integerPart;
    if (!fractionPart.empty()) {
        result += '.';
        result += fractionPart;
    }
    return result;
}

std::string plainDecimal(double x) {
    if (std::isnan(x)) {
        return "NaN";
    }
    if (std::isinf(x)) {
        return x > 0 ? "inf" : "-inf";
    }
    return toCharsFixed(x);
}

std::string shortestText(double x) {
    if (std::isnan(x)) {
        return "nan";
    }
    if (std::isinf(x)) {
        return x > 0 ? "inf" : "-inf";
    }
    const double magnitude = std::fabs(x);
    constexpr double kTwoToThe53 = 9007199254740992.0;
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= kTwoToThe53)) {
        std::array<char, 64> buffer{};
        auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                          std::chars_format::scientific);
        (void)error;
        return std::string(buffer.data(), end);
    }
    std::string text = toCharsFixed(x);
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string formatG(double x) {
    // Whole numbers of up to six digits are their own "%g" text; they are most of what is asked.
    if (x == std::trunc(x) && std::fabs(x) < 1e6) {
        if (x == 0) {
            return std::signbit(x) ? "-0" : "0";
        }
        std::array<char, 8> digits;
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                       static_cast<int>(x)).ptr;
        return std::string(digits.data(), end);
    }
    // to_chars with a precision writes what printf's "%.6g" writes in the C locale.
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                   std::chars_format::general, 6).ptr;
    return std::string(buffer.data(), end);
}

std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tavo
