#include "latex/ExpressionScan.hpp"

#include <locale.h>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <system_error>

namespace tavo::detail {
namespace {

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

}  // namespace

size_t digitRunStart(std::string_view text, size_t end) {
    size_t start = end;
    while (start > 0 && isDigitRunCharacter(text[start - 1])) {
        --start;
    }
    return start;
}

size_t digitRunEnd(std::string_view text, size_t start) {
    size_t end = start;
    while (end < text.size() && isDigitRunCharacter(text[end])) {
        ++end;
    }
    return end;
}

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

Piece firstPiece(std::string_view text, char delimiter) {
    const size_t start = std::min(text.find_first_not_of(delimiter), text.size());
    const size_t end = std::min(text.find(delimiter, start), text.size());
    return Piece{text.substr(start, end - start), end};
}

std::string withoutCharacter(std::string_view text, char c) {
    std::string result;
    result.reserve(text.size());
    for (const char ch : text) {
        if (ch != c) {
            result += ch;
        }
    }
    return result;
}

bool containsNaN(std::string_view text) {
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if ((text[i] | 0x20) == 'n' && (text[i + 1] | 0x20) == 'a' && (text[i + 2] | 0x20) == 'n') {
            return true;
        }
    }
    return false;
}

}  // namespace tavo::detail
