#include "numbers/DecimalFormat.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace tavo {
namespace {

// Large enough for the fixed notation of any finite double (the smallest subnormal has 1074
// fraction digits, written without an exponent).
constexpr size_t kFixedBufferSize = 1100;

std::string toCharsFixed(double x) {
    // Left uninitialised: to_chars writes what is read, and clearing 1 KiB per number shows in
    // the evaluator's time.
    std::array<char, kFixedBufferSize> buffer;
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                      std::chars_format::fixed);
    if (error != std::errc{}) {
        return "NaN";
    }
    return std::string(buffer.data(), end);
}

// Adds one unit at the last digit of `digits` (ASCII digits only), carrying to the left.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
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
    std::string text = toCharsFixed(std::fabs(x));
    const size_t point = text.find('.');
    std::string integerPart = text.substr(0, point);
    std::string fractionPart = point == std::string::npos ? "" : text.substr(point + 1);

    if (fractionPart.size() > places) {
        const std::string_view dropped = std::string_view(fractionPart).substr(places);
        std::string kept = integerPart + fractionPart.substr(0, places);
        bool roundUp = false;
        if (dropped[0] > '5') {
            roundUp = true;
        } else if (dropped[0] == '5') {
            // Exactly half only when nothing but zeros follows; then round to the even digit.
            roundUp = !allZeros(dropped.substr(1)) || ((kept.back() - '0') % 2 == 1);
        }
        if (roundUp) {
            incrementDigits(kept);
        }
        integerPart = kept.substr(0, kept.size() - places);
        fractionPart = kept.substr(kept.size() - places);
    }
    while (!fractionPart.empty() && fractionPart.back() == '0') {
        fractionPart.pop_back();
    }
    const bool isZero = allZeros(integerPart) && fractionPart.empty();
    std::string result = (x < 0 && !isZero) ? "-" : "";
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
    return fmt::format("{:g}", x);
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
