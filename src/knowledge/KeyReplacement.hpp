#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavo {

// A key of a formula text and the text that stands in for it.
struct KeyReplacement {
    std::string_view key;
    std::string_view text;
};

// `text` with every whole-word occurrence of each key replaced by its text, in one walk over the
// text; with `bracketPowers` a text put in right before "^" is bracketed, so that all of it is
// the power's base. The result equals replacing the keys one after the other, whole word by whole
// word, with the first key first. Absent where the two could differ: when a key is not a word
// of [A-Za-z0-9_] or an inserted text holds a later key as a whole word.
std::optional<std::string> replaceKeysInOneWalk(std::string_view text,
                                                std::span<const KeyReplacement> replacements,
                                                bool bracketPowers);

// The same, appended to `out`; false, with `out` unchanged, where replaceKeysInOneWalk gives no
// text.
bool appendKeysReplacedInOneWalk(std::string& out, std::string_view text,
                                 std::span<const KeyReplacement> replacements, bool bracketPowers);

}  // namespace tavo
