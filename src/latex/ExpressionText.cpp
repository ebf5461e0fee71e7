// The text services of the evaluator: whole-word replacement, the clean-up pass before every
// reduction, and the recognition of numbers.

#include "core/TavoStringOutput.hpp"
#include "latex/ExpressionScan.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "numbers/TextReplace.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace tavo {
namespace {

// The largest finite double in plain digits, the evaluator's stand-in for infinity.
const std::string& infinityDigits() {
    static const std::string digits = TavoStringOutput::numberLatex(
        std::numeric_limits<double>::max(), {}, "", "", 0, false, false);
    return digits;
}

// Replaces every occurrence left to right, the first being at `position`; a shorter or equal
// replacement is written in place, so the usual clean-up rewrites allocate nothing. Returns where
// the changed stretch of the text ends now.
size_t replaceEvery(std::string& text, size_t position, std::string_view target,
                    std::string_view replacement) {
    if (replacement.size() > target.size()) {
        // Longer replacements are rare; the change is taken to reach the end.
        replaceAll(text, target, replacement);
        return text.size();
    }
    size_t write = position;
    size_t read = position;
    while (position != std::string::npos) {
        std::memmove(text.data() + write, text.data() + read, position - read);
        write += position - read;
        std::memcpy(text.data() + write, replacement.data(), replacement.size());
        write += replacement.size();
        read = position + target.size();
        position = text.find(target, read);
    }
    const size_t changedEnd = write;
    std::memmove(text.data() + write, text.data() + read, text.size() - read);
    write += text.size() - read;
    text.resize(write);
    return changedEnd;
}

struct Rewrite {
    std::string_view find;
    std::string_view replace;
};

// In this order: each rewrite sees the text the ones before it left.
constexpr std::array<Rewrite, 20> kRewrites{{
    {" ", ""},         {",", ""},
    {"Grad", ""},      {"rad", ""},
    {"^{\\circ}", ""}, {"\\infty", ""},  // replaced by infinityDigits(), see below
    {"\\cdot", "*"},   {"\\pi", "3.141592653589793"},
    {"*+", "*"},       {"++", "+"},
    {"+-", "-"},       {"-+", "-"},
    {"--", "+"},       {"\\left(", "("},
    {"\\right)", ")"}, {")(", ")*("},
    {"}(", "}*("},     {"(+", "("},
    {"{+", "{"},       {"[+", "["},
}};
constexpr size_t kInfinityRewrite = 5;

// Everything a cycle looks for, one bit each: the rewrites' texts, the reduction markers in the
// order of detail::Marker, "nan" in every letter case, and "=".
constexpr std::array<std::string_view, 13> kMarkerTexts{
    "\\sin", "\\arcsin", "\\cos", "\\arccos", "\\tan", "\\arctan", "(", "^{", "*", "+", "-",
    "\\sqrt", "\\frac{"};
constexpr std::array<std::string_view, 8> kNaNTexts{"nan", "naN", "nAn", "nAN",
                                                    "Nan", "NaN", "NAn", "NAN"};
constexpr size_t kFirstMarker = kRewrites.size();
static_assert(kFirstMarker == 20, "TextScan::kFirstMarkerItem");
constexpr size_t kFirstNaN = kFirstMarker + kMarkerTexts.size();
constexpr size_t kEquals = kFirstNaN + kNaNTexts.size();
constexpr size_t kItemCount = kEquals + 1;

constexpr std::array<std::string_view, kItemCount> kItems = [] {
    std::array<std::string_view, kItemCount> items{};
    for (size_t step = 0; step < kRewrites.size(); ++step) {
        items[step] = kRewrites[step].find;
    }
    for (size_t marker = 0; marker < kMarkerTexts.size(); ++marker) {
        items[kFirstMarker + marker] = kMarkerTexts[marker];
    }
    for (size_t variant = 0; variant < kNaNTexts.size(); ++variant) {
        items[kFirstNaN + variant] = kNaNTexts[variant];
    }
    items[kEquals] = "=";
    return items;
}();
static_assert(kItemCount <= 64);

constexpr uint64_t kLongItems = [] {
    uint64_t items = 0;
    for (size_t item = 0; item < kItemCount; ++item) {
        if (kItems[item].size() > 2) {
            items |= uint64_t{1} << item;
        }
    }
    return items;
}();

constexpr size_t kLongestItem = [] {
    size_t longest = 0;
    for (const std::string_view item : kItems) {
        longest = std::max(longest, item.size());
    }
    return longest;
}();

constexpr uint64_t itemBits(size_t first, size_t count) {
    return ((uint64_t{1} << count) - 1) << first;
}
constexpr uint64_t kNaNBits = itemBits(kFirstNaN, kNaNTexts.size());
constexpr uint64_t kAllItems = itemBits(0, kItemCount);

// The items that can start at a position, told by its character and the next one: every
// character that begins an item or is the second character of one has a class of its own, all
// others share class 0 (as does the end of the text), and a table gives the items for each pair
// of classes. One lookup per character decides all items of one or two characters; the longer
// ones compare the rest only where their first two characters are found.
constexpr size_t kClassCount = 32;
struct ItemTables {
    std::array<bool, 256> begins{};  // whether a character is the first of an item
    std::array<uint8_t, 256> classOf{};
    std::array<std::array<uint64_t, kClassCount>, kClassCount> startingWith{};
};
constexpr ItemTables kTables = [] {
    ItemTables tables;
    uint8_t classes = 1;
    const auto giveClass = [&tables, &classes](char c) {
        uint8_t& entry = tables.classOf[static_cast<unsigned char>(c)];
        if (entry == 0) {
            if (classes == kClassCount) {
                throw "more characters in the items than classes";
            }
            entry = classes++;
        }
    };
    for (const std::string_view item : kItems) {
        tables.begins[static_cast<unsigned char>(item[0])] = true;
        giveClass(item[0]);
        if (item.size() > 1) {
            giveClass(item[1]);
        }
    }
    for (size_t item = 0; item < kItemCount; ++item) {
        const uint64_t bit = uint64_t{1} << item;
        const std::string_view text = kItems[item];
        auto& row = tables.startingWith[tables.classOf[static_cast<unsigned char>(text[0])]];
        if (text.size() == 1) {
            for (uint64_t& entry : row) {
                entry |= bit;
            }
        } else {
            row[tables.classOf[static_cast<unsigned char>(text[1])]] |= bit;
        }
    }
    return tables;
}();

// Whether `item` occurs at `position` when its first two characters are known to match there.
// Items are a few characters long: a loop is cheaper than a call of memcmp.
bool restMatches(std::string_view text, size_t position, std::string_view item) {
    if (item.size() > text.size() - position) {
        return false;
    }
    for (size_t i = 2; i < item.size(); ++i) {
        if (text[position + i] != item[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TavoFormulaCalculation::replaceWholeWord(std::string_view text, std::string_view key,
                                                     std::string_view newText) {
    std::string result;
    detail::appendReplacingWholeWords(result, text, key, newText,
                                      detail::findWholeWord(text, key, 0));
    return result;
}

bool TavoFormulaCalculation::normalizeExpression(std::string& text) {
    detail::TextScan scan(text);
    return detail::normalizeScanned(text, scan);
}

bool TavoFormulaCalculation::isNumberText(std::string_view text) {
    return detail::numberValue(text).has_value();
}

namespace detail {

TextScan::TextScan(std::string_view text) {
    find(text, 0, text.size(), kAllItems);
}

bool TextScan::containsNaN(std::string_view text) {
    if ((found_ & kNaNBits) == 0) {
        return false;
    }
    // Every window of three characters holds exactly one position p with p % 3 == 2, and in an
    // occurrence of "nan" that position holds an "n" or the "a": only those are looked at.
    const auto nanAt = [text](size_t start) {
        return start + 2 < text.size() && (text[start] | 0x20) == 'n' &&
               (text[start + 1] | 0x20) == 'a' && (text[start + 2] | 0x20) == 'n';
    };
    for (size_t position = 2; position < text.size(); position += 3) {
        const int c = text[position] | 0x20;
        if ((c == 'n' && (nanAt(position - 2) || nanAt(position))) ||
            (c == 'a' && nanAt(position - 1))) {
            return true;
        }
    }
    found_ &= ~kNaNBits;
    return false;
}

void TextScan::recheck(std::string_view text, Marker marker) {
    const size_t item = kFirstMarker + static_cast<size_t>(marker);
    if (text.find(kItems[item]) == std::string_view::npos) {
        ruleOut(item);
    }
}

void TextScan::find(std::string_view text, size_t from, size_t to, uint64_t wanted) {
    uint64_t pending = wanted & ~found_;
    if (pending == 0 || from >= to) {
        return;
    }
    const auto record = [&](size_t position, uint64_t candidates) {
        // The tables match items of one or two characters whole; longer ones compare the rest.
        for (; candidates != 0; candidates &= candidates - 1) {
            const auto item = static_cast<size_t>(std::countr_zero(candidates));
            const uint64_t bit = uint64_t{1} << item;
            if ((bit & kLongItems) == 0 || restMatches(text, position, kItems[item])) {
                found_ |= bit;
                pending &= ~bit;
            }
        }
    };
    // Most characters begin no item and are passed over with one lookup each. The last position
    // of the text, which has no next character, is looked at after the loop.
    const auto* const characters = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = characters + std::min(to, text.size() - 1);
    for (const auto* character = characters + from;; ++character) {
        while (character < end && !kTables.begins[*character]) {
            ++character;
        }
        if (character >= end) {
            break;
        }
        const uint64_t candidates =
            kTables.startingWith[kTables.classOf[character[0]]][kTables.classOf[character[1]]] &
            pending;
        if (candidates != 0) {
            record(static_cast<size_t>(character - characters), candidates);
            if (pending == 0) {
                return;
            }
        }
    }
    if (to == text.size()) {
        const unsigned char lastCharacter = characters[text.size() - 1];
        const uint64_t candidates = kTables.startingWith[kTables.classOf[lastCharacter]][0] & pending;
        if (candidates != 0) {
            record(text.size() - 1, candidates);
        }
    }
}

void TextScan::changed(std::string_view text, size_t start, size_t end) {
    // An occurrence that was not there before overlaps the changed characters, so it starts at
    // most kLongestItem - 1 characters before them.
    find(text, start >= kLongestItem - 1 ? start - (kLongestItem - 1) : 0, end, kAllItems);
}

namespace {

// The number of characters two texts have in common at their start, compared eight at a time.
size_t commonStart(std::string_view a, std::string_view b) {
    const size_t shorter = std::min(a.size(), b.size());
    size_t count = 0;
    for (; count + sizeof(uint64_t) <= shorter; count += sizeof(uint64_t)) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a.data() + count, sizeof x);
        std::memcpy(&y, b.data() + count, sizeof y);
        if (x != y) {
            break;
        }
    }
    while (count < shorter && a[count] == b[count]) {
        ++count;
    }
    return count;
}

// The number of characters two texts have in common at their end, at most `limit`.
size_t commonEnd(std::string_view a, std::string_view b, size_t limit) {
    size_t count = 0;
    for (; count + sizeof(uint64_t) <= limit; count += sizeof(uint64_t)) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a.data() + a.size() - count - sizeof x, sizeof x);
        std::memcpy(&y, b.data() + b.size() - count - sizeof y, sizeof y);
        if (x != y) {
            break;
        }
    }
    while (count < limit && a[a.size() - 1 - count] == b[b.size() - 1 - count]) {
        ++count;
    }
    return count;
}

}  // namespace

void TextScan::changed(std::string_view before, std::string_view after) {
    const size_t start = commonStart(before, after);
    const size_t kept = commonEnd(before, after, std::min(before.size(), after.size()) - start);
    changed(after, start, after.size() - kept);
}

bool normalizeScanned(std::string& text, TextScan& scan) {
    // Only the part after the last "=" counts; the left side of a formula drops away. Cutting
    // text off adds no occurrences.
    if (scan.mayContain(kEquals)) {
        const size_t end = text.find_last_not_of('=');
        if (end == std::string::npos) {
            return false;
        }
        text.erase(end + 1);
        const size_t equals = text.rfind('=');
        if (equals != std::string::npos) {
            text.erase(0, equals + 1);
        }
        scan.ruleOut(kEquals);
    } else if (text.empty()) {
        return false;
    }
    // The rewrites in order, each that occurs from its first occurrence. A change may add later
    // ones, so the set is read again after each.
    constexpr uint64_t kRewriteItems = itemBits(0, kRewrites.size());
    for (uint64_t pending = scan.found_ & kRewriteItems; pending != 0;) {
        const auto step = static_cast<size_t>(std::countr_zero(pending));
        pending = scan.found_ & kRewriteItems & ~itemBits(0, step + 1);
        const std::string_view find = kRewrites[step].find;
        const size_t position = text.find(find);
        if (position == std::string::npos) {
            scan.ruleOut(step);
            continue;
        }
        const std::string_view replacement =
            step == kInfinityRewrite ? std::string_view(infinityDigits()) : kRewrites[step].replace;
        // Every occurrence is replaced: one left can only overlap the change.
        const size_t changedEnd = replaceEvery(text, position, find, replacement);
        scan.ruleOut(step);
        scan.changed(text, position, changedEnd);
        pending = scan.found_ & kRewriteItems & ~itemBits(0, step + 1);
    }
    if (!text.empty() && text.front() == '+') {
        text.erase(0, 1);
    }
    return true;
}

}  // namespace detail
}  // namespace tavo
