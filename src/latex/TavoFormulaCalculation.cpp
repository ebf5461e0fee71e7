#include "latex/TavoFormulaCalculation.hpp"

#include "core/TavoStringOutput.hpp"
#include "latex/ExpressionScan.hpp"
#include "latex/Operation.hpp"
#include "latex/ReductionTrace.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "platform/Log.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace tavo {
namespace {

// Large enough for any finite double in plain positional digits (the smallest subnormal has
// 1074 fraction digits); left uninitialised, to_chars writes what is read.
constexpr size_t kPlainDigitsSize = 1100;

// A value as it is put into a formula: plain positional digits that read back to the same
// double; an infinity as the largest finite double, which the reductions treat as infinite.
std::string_view substitutionText(double value, std::array<char, kPlainDigitsSize>& buffer) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        value = std::copysign(std::numeric_limits<double>::max(), value);
    }
    return {buffer.data(),
            detail::toPlainChars(buffer.data(), buffer.data() + buffer.size(), value)};
}

// The characters that begin a word of the text. A key that begins with a word character occurs
// as a whole word only where that character begins a word, so most keys of the values are not
// searched for at all; the characters of every value put in count as well.
class WordStarts {
  public:
    explicit WordStarts(std::string_view text) {
        bool inWord = false;
        for (const char c : text) {
            const bool word = detail::isWordCharacter(c);
            if (word && !inWord) {
                present_[static_cast<unsigned char>(c)] = true;
            }
            inWord = word;
        }
    }

    void add(std::string_view text) {
        for (const char c : text) {
            present_[static_cast<unsigned char>(c)] = true;
        }
    }

    bool mayBegin(std::string_view key) const {
        return !key.empty() && (!detail::isWordCharacter(key.front()) ||
                                present_[static_cast<unsigned char>(key.front())]);
    }

  private:
    std::array<bool, 256> present_{};
};

// Puts the value in for every whole-word occurrence of `key`. The text is rebuilt in `scratch`,
// and the two swap, so the buffers are allocated once per evaluation and not once per key.
void putIn(std::string& text, std::string& scratch, WordStarts& starts, std::string_view key,
           double value) {
    if (!starts.mayBegin(key)) {
        return;
    }
    const size_t first = detail::findWholeWord(text, key, 0);
    if (first == std::string::npos) {
        return;
    }
    std::array<char, kPlainDigitsSize> buffer;
    const std::string_view newText = substitutionText(value, buffer);
    scratch.clear();
    detail::appendReplacingWholeWords(scratch, text, key, newText, first);
    text.swap(scratch);
    starts.add(newText);
}

// `magnitude` rounded to `places` fraction digits as the result text rounds it, in units of the
// last kept place; absent where that cannot be told without its shortest
// digits. The result text rounds the shortest digits that read back to the value, half to even.
// Those digits lie within half a unit in the last place of the value from the value itself, so
// unless the value is that close to half a unit of the last kept place, they round to the same
// whole number of units as the value does; the exact product of the value and the power of ten,
// which one fused multiply-add gives, tells which. Finding the shortest digits costs several
// times as much, and most results are not close to half a unit.
std::optional<uint64_t> roundedUnits(double magnitude, size_t places) {
    const std::optional<detail::Scaled> scaled = detail::scaledExactly(magnitude, places);
    if (!scaled) {
        return std::nullopt;
    }
    // Half a unit in the last place of the value either side, scaled, and room for the rounding
    // of the fraction itself.
    const double next = std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) + 1);
    const auto scale = static_cast<double>(detail::kIntegerPowersOfTen[places]);
    const double margin = (next - magnitude) * scale + 0x1p-50;
    if (std::fabs(scaled->fraction - 0.5) <= margin) {
        return std::nullopt;
    }
    return scaled->whole + (scaled->fraction > 0.5 ? 1 : 0);
}

// Powers of ten that are exact doubles.
constexpr std::array<double, 23> kExactPowersOfTen{
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// For each number of places, the power of two from which every double's shortest digits have
// at most that many fraction digits, so that the written result is the value itself. The
// decimals that read back as a double fill the interval halfway to its neighbours, whose
// width from 2^k on is at least 1.5 * 2^(k-53) (at 2^k itself, where the gap below is half
// the gap above); once that exceeds 10^-places, the interval holds a decimal of that many
// places, and the shortest digits have no more.
constexpr std::array<double, 16> kShortFrom = [] {
    std::array<double, 16> from{};
    uint64_t power = 1;  // 10^places
    for (double& each : from) {
        // The smallest k with 1.5 * 2^(k-53) > 10^-places, that is 3 * 10^places > 2^(54-k).
        int k = 53;
        while (k > 0 && 3 * power > (uint64_t{1} << (54 - (k - 1)))) {
            --k;
        }
        double value = 1;
        for (int bit = 0; bit < k; ++bit) {
            value *= 2;
        }
        each = value;
        power *= 10;
    }
    return from;
}();

// `magnitude` (positive, finite) rounded to `places` fraction digits (below the table of exact
// powers of ten) as the result text rounds it, where that is proven without the text: absent
// otherwise; the exact product is scaledExactly's. The text rounds the shortest digits that read
// back as the value, and those lie in the value's interval halfway to its neighbours. Where that
// interval keeps clear of the halfway mark between two kept digits, the text rounds as the value
// does.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// The gap to the next double above `magnitude`, the wider one, scaled.
inline double scaledGap(double magnitude, double scale) {
    const double next = std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) + 1);
    return (next - magnitude) * scale;
}

// The first step of roundedExactly, which decides most values: the rounded product lies within
// one gap of the exact one, the shortest digits within half a gap of the value; where the
// rounded product keeps clear of the halfway mark by both, it tells the rounding alone.
inline std::optional<double> roundedByProduct(double magnitude, double scale) {
    const double high = magnitude * scale;
    if (!(high < kExactIntegers)) {
        return std::nullopt;
    }
    const auto whole = static_cast<int64_t>(high);
    const double fraction = high - static_cast<double>(whole);  // exact
    if (std::fabs(fraction - 0.5) > 2 * scaledGap(magnitude, scale) + 0x1p-50) {
        return static_cast<double>(whole + (fraction > 0.5 ? 1 : 0)) / scale;
    }
    return std::nullopt;
}

std::optional<double> roundedExactly(double magnitude, size_t places) {
    const double scale = kExactPowersOfTen[places];
    if (const std::optional<double> rounded = roundedByProduct(magnitude, scale)) {
        return rounded;
    }
    const std::optional<detail::Scaled> scaled = detail::scaledExactly(magnitude, places);
    if (!scaled) {
        return std::nullopt;
    }
    const double next = std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) + 1);
    const double gap = scaledGap(magnitude, scale);
    const auto whole = static_cast<int64_t>(scaled->whole);
    const double fraction = scaled->fraction;
    // Room for the rounding of the fraction and of this bound.
    if (std::fabs(fraction - 0.5) > gap * 0.5 + 0x1p-50) {
        return static_cast<double>(whole + (fraction > 0.5 ? 1 : 0)) / scale;
    }
    // The interval holds the halfway mark. Where a decimal of these places reads back as the
    // value, the shortest digits have no more places, and the text is the value.
    if (static_cast<double>(whole) / scale == magnitude ||
        static_cast<double>(whole + 1) / scale == magnitude) {
        return magnitude;
    }
    // Where the halfway mark itself reads back as the value, and the interval is too narrow to
    // hold another decimal of one more place, the shortest digits are the mark: a tie, which
    // the text rounds to the even digit. Results of values written with a place more are such.
    constexpr int64_t kMostTenths = (int64_t{1} << 53) / 10 - 1;
    const double tenthScale = scale * 10;
    if (tenthScale <= 1e22 && whole < kMostTenths && (next - magnitude) * tenthScale < 0.99 &&
        static_cast<double>(whole * 10 + 5) / tenthScale == magnitude) {
        return static_cast<double>(whole + (whole % 2)) / scale;
    }
    return std::nullopt;
}

// The fraction digits kept of a result of `magnitude` (finite, not zero): `decimalPlaces`, and
// below 0.1 as many more as keep `decimalPlaces` significant digits, so that a small value keeps
// its precision as a large one does; noise in the last binary digits goes either way.
size_t keptPlaces(double magnitude, int decimalPlaces) {
    const int places = std::max(decimalPlaces, 0);
    if (magnitude >= 0.1) {
        return static_cast<size_t>(places);
    }
    const auto leadingZeros = static_cast<int>(-std::floor(std::log10(magnitude))) - 1;
    return static_cast<size_t>(places + leadingZeros);
}

// An intermediate result with a "+" in front, as the reductions write it back: the shortest
// digits that read back to the value, rounded half to even at the last kept digit (see
// keptPlaces), trailing zeros dropped, in plain positional digits at every magnitude. Written
// into `buffer` because these texts are written in every reduction, and temporary strings were a
// fifth of the evaluator's time.
std::string_view writeResultText(std::array<char, detail::kResultTextSize>& buffer, double x,
                                 int decimalPlaces) {
    buffer[0] = '+';
    const auto fixed = [&buffer](std::string_view text) {
        std::copy(text.begin(), text.end(), buffer.data() + 1);
        return std::string_view(buffer.data(), text.size() + 1);
    };
    if (std::isnan(x)) {
        return fixed("NaN");
    }
    if (std::isinf(x)) {
        return fixed(x > 0 ? "\\infty" : "-\\infty");
    }
    if (x == 0) {
        return fixed("0");
    }
    const size_t places = keptPlaces(std::fabs(x), decimalPlaces);
    // One free place in front of the digits for the carry of rounding 9.99 up.
    std::array<char, detail::kResultTextSize> digits;
    char* const begin = digits.data() + 1;
    std::string_view integerPart;
    std::string_view fractionPart;
    if (const std::optional<uint64_t> units = roundedUnits(std::fabs(x), places)) {
        const uint64_t unit = detail::kIntegerPowersOfTen[places];
        char* const fraction =
            std::to_chars(begin, digits.data() + digits.size(), *units / unit).ptr;
        uint64_t rest = *units % unit;
        for (size_t digit = places; digit > 0; --digit) {
            fraction[digit - 1] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        integerPart = std::string_view(begin, fraction);
        fractionPart = std::string_view(fraction, places);
    } else {
        char* const end = detail::toPlainChars(begin, digits.data() + digits.size(), std::fabs(x));
        char* const point = std::find(begin, end, '.');
        integerPart = std::string_view(begin, point);
        fractionPart = point == end ? std::string_view() : std::string_view(point + 1, end);
        if (fractionPart.size() > places) {
            // The kept digits close up over the point; the dropped ones stay where they are.
            const char* const dropped = point + 1 + places;
            std::memmove(point, point + 1, places);
            char* keptBegin = begin;
            char* const keptEnd = point + places;
            bool roundUp = *dropped > '5';
            if (*dropped == '5') {
                // Exactly half only when nothing but zeros follows; then round to the even digit.
                roundUp = std::any_of(dropped + 1, static_cast<const char*>(end),
                                      [](char c) { return c != '0'; }) ||
                          (keptEnd[-1] - '0') % 2 == 1;
            }
            if (roundUp) {
                char* digit = keptEnd;
                while (digit != keptBegin && digit[-1] == '9') {
                    *--digit = '0';
                }
                if (digit == keptBegin) {
                    *--keptBegin = '1';
                } else {
                    ++digit[-1];
                }
            }
            integerPart = std::string_view(keptBegin, keptEnd - places);
            fractionPart = std::string_view(keptEnd - places, keptEnd);
        }
    }
    while (!fractionPart.empty() && fractionPart.back() == '0') {
        fractionPart.remove_suffix(1);
    }
    const bool isZero =
        fractionPart.empty() && integerPart.find_first_not_of('0') == std::string_view::npos;
    const bool negative = x < 0;
    char* out = buffer.data() + 1;
    if (negative) {
        *out++ = '(';
    }
    if (negative && !isZero) {
        *out++ = '-';
    }
    out = std::copy(integerPart.begin(), integerPart.end(), out);
    if (!fractionPart.empty()) {
        *out++ = '.';
        out = std::copy(fractionPart.begin(), fractionPart.end(), out);
    }
    if (negative) {
        *out++ = ')';
    }
    return std::string_view(buffer.data(), static_cast<size_t>(out - buffer.data()));
}

}  // namespace

std::string_view detail::writtenDigits(std::array<char, kResultTextSize>& buffer, double x,
                                       int decimalPlaces) {
    if (!std::isfinite(x)) {
        return {};
    }
    const std::string_view text = writeResultText(buffer, x, decimalPlaces);
    const size_t begin = std::find_if(text.begin(), text.end(), isDigitRunCharacter) - text.begin();
    size_t end = begin;
    while (end < text.size() && isDigitRunCharacter(text[end])) {
        ++end;
    }
    return text.substr(begin, end - begin);
}

double detail::writtenValueByText(double x, int decimalPlaces) {
    if (std::isnan(x)) {
        return x;
    }
    if (std::isinf(x)) {
        return std::copysign(std::numeric_limits<double>::max(), x);
    }
    if (x == 0) {
        return 0;
    }
    // The digits kept, as an integer over a power of ten: the text of the digits reads back as
    // the nearest double to that quotient, which one division of the two exact doubles gives.
    const size_t places = keptPlaces(std::fabs(x), decimalPlaces);
    if (const std::optional<uint64_t> units = roundedUnits(std::fabs(x), places)) {
        const double magnitude =
            static_cast<double>(*units) / static_cast<double>(kIntegerPowersOfTen[places]);
        return x < 0 && *units != 0 ? -magnitude : magnitude;
    }
    std::array<char, kResultTextSize> buffer;
    std::string_view text = writeResultText(buffer, x, decimalPlaces).substr(1);
    if (text.front() == '(') {
        text = text.substr(1, text.size() - 2);
    }
    return numberValue(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

namespace {

// writtenValue apart from its most common case, which it keeps out of the way of that case.
[[gnu::noinline]] double writtenValueOtherwise(double x, int decimalPlaces) {
    if (x == 0) {
        return 0;
    }
    const double magnitude = std::fabs(x);
    if (decimalPlaces < 0 || decimalPlaces >= static_cast<int>(kShortFrom.size()) ||
        !(magnitude <= std::numeric_limits<double>::max())) {
        return detail::writtenValueByText(x, decimalPlaces);  // NaN, infinity, odd precision
    }
    const auto places = static_cast<size_t>(decimalPlaces);
    if (magnitude >= kShortFrom[places]) {
        return x;
    }
    const size_t kept = magnitude >= 0.1 ? places : keptPlaces(magnitude, decimalPlaces);
    if (kept < kExactPowersOfTen.size()) {
        if (const std::optional<double> rounded = roundedExactly(magnitude, kept)) {
            return x < 0 && *rounded != 0 ? -*rounded : *rounded;
        }
    }
    return detail::writtenValueByText(x, decimalPlaces);
}

}  // namespace

double detail::writtenValue(double x, int decimalPlaces) {
    // The most common case: at least 0.1, where the kept places are the decimal places, and
    // decided by the rounded product, in a few instructions and no call.
    const double magnitude = std::fabs(x);
    if (magnitude >= 0.1 && decimalPlaces >= 0 &&
        decimalPlaces < static_cast<int>(kShortFrom.size()) &&
        magnitude < kShortFrom[static_cast<size_t>(decimalPlaces)]) {
        if (const std::optional<double> rounded = roundedByProduct(
                magnitude, kExactPowersOfTen[static_cast<size_t>(decimalPlaces)])) {
            return x < 0 && *rounded != 0 ? -*rounded : *rounded;
        }
    }
    return writtenValueOtherwise(x, decimalPlaces);
}

TavoFormulaCalculation::TavoFormulaCalculation()
    : operation(TavoMathOperation::shared()), output(TavoStringOutput::shared()) {}

std::optional<double> TavoFormulaCalculation::evaluate(std::string_view type, KeyList given,
                                                       std::string_view latex,
                                                       const FormulaValues& values) const {
    std::string text(latex);
    std::string scratch;
    WordStarts starts(text);
    if (type == "Equation") {
        for (const auto& [key, value] : values) {
            putIn(text, scratch, starts, key, value);
        }
    } else if (type == "Relation") {
        // A relation without a known first given value cannot be evaluated.
        if (given.empty()) {
            return std::nullopt;
        }
        const auto found = values.find(std::string(given.front()));
        if (found == values.end()) {
            return std::nullopt;
        }
        putIn(text, scratch, starts, "x", found->second);
    }

    // The scan follows the text through the cycles; `before` keeps the text a reduction
    // started from, so that the scan learns which stretch it changed.
    detail::TextScan scan(text);
    std::string before;
    for (;;) {
        if (scan.containsNaN(text)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (!detail::normalizeScanned(text, scan)) {
            return std::nullopt;
        }
        logLine("{}", text);
        before.assign(text);
        if (!reduceMarked(text, scan)) {
            return detail::numberValue(text);
        }
        scan.changed(before, text);
    }
}

bool TavoFormulaCalculation::reduceOnce(std::string& text) const {
    detail::TextScan scan(text);
    return reduceMarked(text, scan);
}

bool TavoFormulaCalculation::reduceMarked(std::string& text, detail::TextScan& scan) const {
    using detail::Marker;
    // A reduction whose marker does not occur has nothing to reduce. One that reduced used up an
    // occurrence of its marker; the scan forgets the marker when that was the last.
    const auto reduceIf = [&scan, &text](Marker marker, const auto& reduce) {
        if (!scan.mayContain(marker) || !reduce()) {
            return false;
        }
        scan.recheck(text, marker);
        return true;
    };
    return reduceIf(Marker::kSin, [&] { return reduceSin(text); }) ||
           reduceIf(Marker::kArcsin, [&] { return reduceArcsin(text); }) ||
           reduceIf(Marker::kCos, [&] { return reduceCos(text); }) ||
           reduceIf(Marker::kArccos, [&] { return reduceArccos(text); }) ||
           reduceIf(Marker::kTan, [&] { return reduceTan(text); }) ||
           reduceIf(Marker::kArctan, [&] { return reduceArctan(text); }) ||
           reduceIf(Marker::kBracket, [&] { return reduceBrackets(text); }) ||
           reduceIf(Marker::kPower, [&] { return reducePower(text); }) ||
           reduceIf(Marker::kTimes, [&] { return reduceOperator(text, '*'); }) ||
           reduceIf(Marker::kPlus, [&] { return reduceOperator(text, '+'); }) ||
           reduceIf(Marker::kMinus, [&] { return reduceOperator(text, '-'); }) ||
           reduceIf(Marker::kSqrt, [&] { return reduceSqrt(text); }) ||
           reduceIf(Marker::kFrac, [&] { return reduceFrac(text); });
}

bool TavoFormulaCalculation::replaceFirstOccurrence(std::string& text, std::string_view target,
                                                    std::string_view result) {
    const size_t position = text.find(target);
    if (position == std::string::npos || target.empty()) {
        return false;
    }
    text.replace(position, target.size(), result);
    text.insert(position, 1, '+');
    return true;
}

std::string TavoFormulaCalculation::resultText(double x) const {
    std::array<char, detail::kResultTextSize> buffer;
    return std::string(writeResultText(buffer, x, decimalPlaces).substr(1));
}

bool TavoFormulaCalculation::writeResult(std::string& text, size_t site, std::string_view target,
                                         detail::Operation computed, double left,
                                         double right) const {
    // `target` may be a view into `text`: it is not read once the text changes.
    const size_t position = text.find(target);
    if (position == std::string::npos || target.empty()) {
        if (trace != nullptr) {
            trace->located(text, site, target);
        }
        return false;
    }
    const double value = detail::operate(computed, left, right);
    if (trace != nullptr) {
        trace->computed(text, site, target,
                        {computed, left, right, value, detail::writtenValue(value, decimalPlaces)});
    }
    std::array<char, detail::kResultTextSize> buffer;
    text.replace(position, target.size(), writeResultText(buffer, value, decimalPlaces));
    return true;
}

}  // namespace tavo
