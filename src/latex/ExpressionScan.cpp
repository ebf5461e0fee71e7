#include "latex/ExpressionScan.hpp"

#include <locale.h>
#include <algorithm>
#include <cctype>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace tavo::detail {
namespace {

bool isBoundary(std::string_view text, size_t position) {
    const bool before = position > 0 && isWordCharacter(text[position - 1]);
    const bool after = position < text.size() && isWordCharacter(text[position]);
    return before != after;
}

bool isHexStart(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '.';
}

// A value beyond the range of double: strtod's answer is an infinity or a (sub)normal close to
// zero. Only such texts take this slower path, which needs a terminated copy.
double outOfRangeValue(std::string_view text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

// Whether from_chars could read a number starting with `c`: a digit, a point, or the first
// letter of "inf", "infinity" or "nan". Most texts the reductions try are no numbers and fail
// here, before from_chars.
bool canStartNumber(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

// The value of a plain decimal of at most 15 digits with at most one point, the form of nearly
// every number in a formula text; absent for any other text. Its digits as an integer are exact,
// and so is the power of ten, so the one rounding of the division gives the double nearest to
// the decimal, as from_chars does.
std::optional<double> plainDecimalValue(std::string_view text) {
    constexpr size_t kMostDigits = 15;  // below 2^53
    static constexpr std::array<double, kMostDigits + 1> kPowersOfTen{
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (text.empty() || text.size() > kMostDigits + 1) {
        return std::nullopt;
    }
    uint64_t digits = 0;
    size_t digitCount = 0;
    size_t point = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            ++digitCount;
        } else if (c == '.' && point == text.size()) {
            point = i;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0 || digitCount > kMostDigits) {
        return std::nullopt;
    }
    const size_t fractionDigits = point == text.size() ? 0 : text.size() - point - 1;
    return static_cast<double>(digits) / kPowersOfTen[fractionDigits];
}

}  // namespace

std::optional<double> numberValue(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const bool negative = text[0] == '-';
    std::string_view body = (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
    if (body.empty() || body[0] == '-' || body[0] == '+') {
        return std::nullopt;
    }
    auto format = std::chars_format::general;
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        body.remove_prefix(2);
        if (body.empty() || !isHexStart(body[0])) {
            return std::nullopt;
        }
        format = std::chars_format::hex;
    }
    if (format == std::chars_format::general) {
        if (!canStartNumber(body[0])) {
            return std::nullopt;
        }
        if (const std::optional<double> plain = plainDecimalValue(body)) {
            return negative ? -*plain : *plain;
        }
    }
    double value = 0;
    const char* last = body.data() + body.size();
    const auto [end, error] = std::from_chars(body.data(), last, value, format);
    if (end != last) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        value = outOfRangeValue(text);
        return value;
    }
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

size_t findWholeWord(std::string_view text, std::string_view key, size_t from) {
    if (key.empty()) {
        return std::string_view::npos;
    }
    for (size_t position = text.find(key, from); position != std::string_view::npos;
         position = text.find(key, position + 1)) {
        if (isBoundary(text, position) && isBoundary(text, position + key.size())) {
            return position;
        }
    }
    return std::string_view::npos;
}

void appendReplacingWholeWords(std::string& out, std::string_view text, std::string_view key,
                               std::string_view newText, size_t first) {
    size_t copied = 0;
    for (size_t position = first; position != std::string_view::npos;
         position = findWholeWord(text, key, copied)) {
        out.append(text, copied, position - copied);
        out.append(newText);
        copied = position + key.size();
    }
    out.append(text, copied);
}

std::optional<Scaled> scaledExactly(double magnitude, size_t places) {
    constexpr double kWholeNumbers = 4503599627370496.0;  // 2^52: whole numbers and their neighbours
    if (places >= kIntegerPowersOfTen.size()) {
        return std::nullopt;
    }
    const auto scale = static_cast<double>(kIntegerPowersOfTen[places]);
    const double high = magnitude * scale;
    if (!(high < kWholeNumbers)) {
        return std::nullopt;
    }
    const double low = std::fma(magnitude, scale, -high);  // magnitude * scale == high + low
    auto whole = static_cast<uint64_t>(high);
    double fraction = (high - static_cast<double>(whole)) + low;
    if (fraction < 0) {
        --whole;
        fraction += 1;
    } else if (fraction >= 1) {
        ++whole;
        fraction -= 1;
    }
    return Scaled{whole, fraction};
}

namespace {

// The plain decimal with the fewest fraction digits, at most 15 digits in all, that reads back
// to `magnitude` (positive, not whole), as its digits and their count after the point. A decimal
// read back is the value only where it is the nearest to it on its grid of places, and having it
// on a grid of places means having it on every finer one, so the fewest places are found by
// halving.
std::optional<std::pair<uint64_t, size_t>> shortDecimal(double magnitude) {
    const auto readsBack = [magnitude](size_t places) -> std::optional<uint64_t> {
        const std::optional<Scaled> scaled = scaledExactly(magnitude, places);
        if (!scaled) {
            return std::nullopt;
        }
        const uint64_t units = scaled->whole + (scaled->fraction >= 0.5 ? 1 : 0);
        if (static_cast<double>(units) / static_cast<double>(kIntegerPowersOfTen[places]) !=
            magnitude) {
            return std::nullopt;
        }
        return units;
    };
    size_t most = 1;
    while (most + 1 < kIntegerPowersOfTen.size() &&
           scaledExactly(magnitude, most + 1).has_value()) {
        ++most;
    }
    std::optional<uint64_t> units = readsBack(most);
    if (!units) {
        return std::nullopt;
    }
    size_t fewest = 1;
    size_t places = most;
    while (fewest < places) {
        const size_t middle = (fewest + places) / 2;
        if (const std::optional<uint64_t> found = readsBack(middle)) {
            places = middle;
            units = found;
        } else {
            fewest = middle + 1;
        }
    }
    return std::pair{*units, places};
}

}  // namespace

char* toPlainChars(char* first, char* last, double value) {
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    constexpr ptrdiff_t kLongestShortText = 33;  // sign, 16 digits, point, 15 digits
    const double magnitude = std::fabs(value);
    if (magnitude >= kExactIntegers || last - first < kLongestShortText) {
        return std::to_chars(first, last, value, std::chars_format::fixed).ptr;
    }
    if (magnitude == std::trunc(magnitude)) {
        if (std::signbit(value)) {
            *first++ = '-';
        }
        return std::to_chars(first, last, static_cast<uint64_t>(magnitude)).ptr;
    }
    const auto decimal = shortDecimal(magnitude);
    if (!decimal) {
        return std::to_chars(first, last, value, std::chars_format::fixed).ptr;
    }
    const auto [units, places] = *decimal;
    const uint64_t unit = kIntegerPowersOfTen[places];
    if (value < 0) {
        *first++ = '-';
    }
    char* const point = std::to_chars(first, last, units / unit).ptr;
    *point = '.';
    uint64_t rest = units % unit;
    for (size_t digit = places; digit > 0; --digit) {
        point[digit] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return point + places + 1;
}

ShortText& ShortText::appendOnHeap(std::string_view piece) {
    if (!onHeap_) {
        heap_.reserve(size_ + piece.size());
        heap_.assign(inline_.data(), size_);
        onHeap_ = true;
    }
    heap_.append(piece);
    return *this;
}

ShortText& ShortText::appendWithout(std::string_view piece, char c) {
    for (size_t start = 0; start < piece.size();) {
        const size_t end = std::min(piece.find(c, start), piece.size());
        append(piece.substr(start, end - start));
        start = end + 1;
    }
    return *this;
}

}  // namespace tavo::detail
