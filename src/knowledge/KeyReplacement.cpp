#include "knowledge/KeyReplacement.hpp"

#include "latex/ExpressionScan.hpp"

#include <algorithm>
#include <array>

namespace tavo {
namespace {

bool isWord(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), detail::isWordCharacter);
}

// Calls `visit` with the position and length of each maximal run of word characters of `text`
// until it returns true; whether one did. A key that is a word occurs as a whole word exactly
// where it is such a run.
template <typename Visit>
bool anyWord(std::string_view text, Visit visit) {
    size_t position = 0;
    while (position < text.size()) {
        if (!detail::isWordCharacter(text[position])) {
            ++position;
            continue;
        }
        size_t end = position + 1;
        while (end < text.size() && detail::isWordCharacter(text[end])) {
            ++end;
        }
        if (visit(position, end - position)) {
            return true;
        }
        position = end;
    }
    return false;
}

// Whether replacing one key after the other could give another text than one walk: a key that
// is not a word can overlap others, and a later key inside an inserted text would be replaced
// there too.
bool needsOneAfterTheOther(std::span<const KeyReplacement> replacements) {
    if (!std::all_of(replacements.begin(), replacements.end(),
                     [](const KeyReplacement& r) { return isWord(r.key); })) {
        return true;
    }
    for (auto it = replacements.begin(); it != replacements.end(); ++it) {
        const std::span<const KeyReplacement> later(std::next(it), replacements.end());
        const std::string_view inserted = it->text;
        if (!later.empty() && anyWord(inserted, [&](size_t position, size_t length) {
                const std::string_view word = inserted.substr(position, length);
                return std::any_of(later.begin(), later.end(),
                                   [word](const KeyReplacement& r) { return r.key == word; });
            })) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> replaceKeysInOneWalk(std::string_view text,
                                                std::span<const KeyReplacement> replacements,
                                                bool bracketPowers) {
    std::string result;
    if (!appendKeysReplacedInOneWalk(result, text, replacements, bracketPowers)) {
        return std::nullopt;
    }
    return result;
}

bool appendKeysReplacedInOneWalk(std::string& out, std::string_view text,
                                 std::span<const KeyReplacement> replacements, bool bracketPowers) {
    if (needsOneAfterTheOther(replacements)) {
        return false;
    }
    size_t added = 0;
    for (const KeyReplacement& replacement : replacements) {
        added += replacement.text.size() + 2;
    }
    out.reserve(out.size() + text.size() + added);
    // Most words of a formula ("frac", "cdot", digits) start with no key's first letter.
    std::array<bool, 256> keyStarts{};
    for (const KeyReplacement& replacement : replacements) {
        keyStarts[static_cast<unsigned char>(replacement.key.front())] = true;
    }
    size_t copied = 0;
    anyWord(text, [&](size_t position, size_t length) {
        if (!keyStarts[static_cast<unsigned char>(text[position])]) {
            return false;
        }
        const std::string_view word = text.substr(position, length);
        const auto match = std::find_if(replacements.begin(), replacements.end(),
                                        [word](const KeyReplacement& r) { return r.key == word; });
        if (match != replacements.end()) {
            out.append(text.substr(copied, position - copied));
            const size_t end = position + length;
            if (bracketPowers && end < text.size() && text[end] == '^') {
                out.append("(").append(match->text).append(")");
            } else {
                out.append(match->text);
            }
            copied = end;
        }
        return false;
    });
    out.append(text.substr(copied));
    return true;
}

}  // namespace tavo
