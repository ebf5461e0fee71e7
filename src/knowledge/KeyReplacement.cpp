#include "knowledge/KeyReplacement.hpp"

#include "latex/ExpressionScan.hpp"

#include <algorithm>

namespace tavo {
namespace {

bool isWord(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), detail::isWordCharacter);
}

// Whether replacing one key after the other could give another text than one walk: a key that
// is not a word can overlap others, and a later key inside an inserted text would be replaced
// there too.
bool needsOneAfterTheOther(std::span<const KeyReplacement> replacements) {
    for (auto it = replacements.begin(); it != replacements.end(); ++it) {
        if (!isWord(it->key)) {
            return true;
        }
        for (auto later = std::next(it); later != replacements.end(); ++later) {
            if (detail::findWholeWord(it->text, later->key, 0) != std::string_view::npos) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> replaceKeysInOneWalk(std::string_view text,
                                                std::span<const KeyReplacement> replacements,
                                                bool bracketPowers) {
    if (needsOneAfterTheOther(replacements)) {
        return std::nullopt;
    }
    std::string result;
    size_t added = 0;
    for (const KeyReplacement& replacement : replacements) {
        added += replacement.text.size() + 2;
    }
    result.reserve(text.size() + added);
    size_t copied = 0;
    size_t position = 0;
    while (position < text.size()) {
        if (!detail::isWordCharacter(text[position])) {
            ++position;
            continue;
        }
        // A whole-word occurrence of a key is a maximal run of word characters equal to it.
        size_t end = position;
        while (end < text.size() && detail::isWordCharacter(text[end])) {
            ++end;
        }
        const std::string_view word = text.substr(position, end - position);
        const auto match = std::find_if(replacements.begin(), replacements.end(),
                                        [word](const KeyReplacement& r) { return r.key == word; });
        if (match != replacements.end()) {
            result.append(text.substr(copied, position - copied));
            if (bracketPowers && end < text.size() && text[end] == '^') {
                result.append("(").append(match->text).append(")");
            } else {
                result.append(match->text);
            }
            copied = end;
        }
        position = end;
    }
    result.append(text.substr(copied));
    return result;
}

}  // namespace tavo
