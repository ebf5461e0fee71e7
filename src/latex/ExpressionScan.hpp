#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Scanning helpers shared by the evaluator's reductions; not part of the folder's public surface.
namespace tavo::detail {

// Characters of a regular-expression word: [A-Za-z0-9_]. A table, because the whole-word search
// asks for every character of a formula.
inline constexpr std::array<bool, 256> kWordCharacters = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                        (c >= '0' && c <= '9') || c == '_';
    }
    return table;
}();

constexpr bool isWordCharacter(char c) {
    return kWordCharacters[static_cast<unsigned char>(c)];
}

// A key that is put in exactly where it stands as a whole word of a text: word characters only,
// and not beginning with a digit, so that no digits put in for another key can form it.
constexpr bool isPlainKey(std::string_view key) {
    if (key.empty() || (key.front() >= '0' && key.front() <= '9')) {
        return false;
    }
    for (const char c : key) {
        if (!isWordCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Characters of a digit run, the operands of powers and operators: [0-9.].
constexpr bool isDigitRunCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// The order of std::string's compare, without a library call: keys are a few characters long.
inline int compareKeys(std::string_view x, std::string_view y) {
    const size_t common = std::min(x.size(), y.size());
    for (size_t index = 0; index < common; ++index) {
        const auto left = static_cast<unsigned char>(x[index]);
        const auto right = static_cast<unsigned char>(y[index]);
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// Start of the digit run that ends at `end` (equal to `end` when there is none).
inline size_t digitRunStart(std::string_view text, size_t end) {
    size_t start = end;
    while (start > 0 && isDigitRunCharacter(text[start - 1])) {
        --start;
    }
    return start;
}

// End of the digit run that starts at `start`.
inline size_t digitRunEnd(std::string_view text, size_t start) {
    size_t end = start;
    while (end < text.size() && isDigitRunCharacter(text[end])) {
        ++end;
    }
    return end;
}

// The value of `text` when the C locale's strtod would consume all of it: optional sign,
// decimal or hexadecimal digits, optional exponent, or the words for infinity and NaN.
std::optional<double> numberValue(std::string_view text);

// The first non-empty piece of `text` split at `delimiter`, and the position just after it.
struct Piece {
    std::string_view text;
    size_t end = 0;
};
inline Piece firstPiece(std::string_view text, char delimiter) {
    const size_t start = std::min(text.find_first_not_of(delimiter), text.size());
    const size_t end = std::min(text.find(delimiter, start), text.size());
    return Piece{text.substr(start, end - start), end};
}

// Position of the first occurrence of `key` at or after `from` with a word boundary on both
// sides; npos when there is none or `key` is empty.
size_t findWholeWord(std::string_view text, std::string_view key, size_t from);

// Appends `text` to `out` with every whole-word occurrence of `key` replaced by `newText`,
// searching on after each replaced occurrence (the inserted text is never searched); `first` is
// the first occurrence, as findWholeWord gives it.
void appendReplacingWholeWords(std::string& out, std::string_view text, std::string_view key,
                               std::string_view newText, size_t first);

// A text assembled from a few pieces, kept on the stack while it is short. The texts the
// reductions look for and the results they write back are mostly a few dozen characters;
// allocating each of them cost as much as the reduction itself.
class ShortText {
  public:
    ShortText() = default;
    ShortText(const ShortText&) = delete;
    ShortText& operator=(const ShortText&) = delete;

    ShortText& append(std::string_view piece) {
        if (onHeap_ || piece.size() > inline_.size() - size_) {
            return appendOnHeap(piece);
        }
        std::copy(piece.begin(), piece.end(), inline_.data() + size_);
        size_ += piece.size();
        return *this;
    }
    ShortText& append(char c) { return append(std::string_view(&c, 1)); }
    // Appends `piece` without any `c`.
    ShortText& appendWithout(std::string_view piece, char c);

    std::string_view view() const {
        return onHeap_ ? std::string_view(heap_) : std::string_view(inline_.data(), size_);
    }

  private:
    ShortText& appendOnHeap(std::string_view piece);

    std::array<char, 112> inline_;  // only the first size_ characters are ever read
    size_t size_ = 0;
    bool onHeap_ = false;
    std::string heap_;
};

inline constexpr std::array<uint64_t, 16> kIntegerPowersOfTen{
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
};

// A value times a power of ten, exactly: the whole part and the fraction in [0, 1), the fraction
// rounded once. Absent when the product reaches 2^52 or the power is beyond the table.
struct Scaled {
    uint64_t whole;
    double fraction;
};
std::optional<Scaled> scaledExactly(double magnitude, size_t places);

// Writes `value` as std::to_chars(first, last, value, std::chars_format::fixed) does: the plain
// digits of the shortest text that reads back to the value. Whole numbers below 2^53 take the
// integer conversion, and plain decimals of at most 15 digits are found by exact scaling, which
// give the same digits at a fraction of the cost; values have mostly been read from such texts.
char* toPlainChars(char* first, char* last, double value);

// The markers of the reductions, in the order reduceOnce tries them.
enum class Marker : unsigned {
    kSin,
    kArcsin,
    kCos,
    kArccos,
    kTan,
    kArctan,
    kBracket,
    kPower,
    kTimes,
    kPlus,
    kMinus,
    kSqrt,
    kFrac,
};

// What the cycles of an evaluation look for in its text: "nan" in any letter case, "=", the
// texts of the clean-up rewrites and the markers of the reductions. One pass over the text the
// evaluation starts with finds them; after that, each change of the text adds the items that
// occur around the changed stretch. An item found may have been removed by a later change, so
// every use of an item still searches the text for it (and the scan forgets one that is not
// there any more); an item not found does not occur. So a cycle looks at the few characters it
// changed instead of reading its whole text once per question.
class TextScan {
  public:
    explicit TextScan(std::string_view text);

    // Whether "nan" occurs in any letter case in `text`, the text scanned.
    bool containsNaN(std::string_view text);
    // False when `marker` does not occur in the text.
    bool mayContain(Marker marker) const {
        return mayContain(kFirstMarkerItem + static_cast<size_t>(marker));
    }
    // After the text changed from `before` to `after`: adds what occurs around the change.
    void changed(std::string_view before, std::string_view after);
    // Forgets `marker` unless it still occurs in `text`, the text scanned.
    void recheck(std::string_view text, Marker marker);

  private:
    friend bool normalizeScanned(std::string& text, TextScan& scan);

    static constexpr size_t kFirstMarkerItem = 20;  // after the rewrites of the clean-up

    bool mayContain(size_t item) const { return ((found_ >> item) & 1) != 0; }
    void ruleOut(size_t item) { found_ &= ~(uint64_t{1} << item); }
    // Adds the items in `wanted` that start at a position from `from` to before `to`.
    void find(std::string_view text, size_t from, size_t to, uint64_t wanted);
    // After a change of the text from `start` to `end`: adds the items that occur now around it.
    void changed(std::string_view text, size_t start, size_t end);

    uint64_t found_ = 0;
};

// normalizeExpression on a text whose scan is `scan`, which it keeps up to date.
bool normalizeScanned(std::string& text, TextScan& scan);

}  // namespace tavo::detail
