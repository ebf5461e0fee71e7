#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The whole-word places of a text's keys, found once for a text that is filled in again and
// again (a formula's step texts): filling it then walks the places instead of the text.
class KeyPlaces {
  public:
    KeyPlaces(std::string_view text, std::span<const std::string_view> keys);

    // replaceKeysInOneWalk(text, replacements, bracketPowers) for the same text, where the
    // replacements are the keys given at construction whose entry of `texts` is present, in
    // their order, each with that entry.
    std::optional<std::string> fill(std::string_view text,
                                    std::span<const std::optional<std::string_view>> texts,
                                    bool bracketPowers) const;

  private:
    struct Place {
        std::size_t position;
        std::size_t length;
        std::size_t key;  // the first key of this word
    };
    std::vector<std::string> keys_;
    std::vector<Place> places_;
};

}  // namespace tavo
