#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// A selection in a text field, in characters (Unicode code points) from the start of the
// text; an empty selection is a caret.
struct TextSelection {
    std::size_t start = 0;
    std::size_t end = 0;

    bool isCaret() const { return start == end; }
    bool operator==(const TextSelection&) const = default;
};

// The text and caret after an edit.
struct FieldEdit {
    std::string text;
    std::size_t caret = 0;

    bool operator==(const FieldEdit&) const = default;
};

// The number of characters of a UTF-8 text.
std::size_t characterCount(std::string_view text);

// A selection clamped to the text and put in order.
TextSelection clampedSelection(std::string_view text, TextSelection selection);

// The selected characters replaced by nothing; a caret changes nothing.
FieldEdit removeSelection(std::string_view text, TextSelection selection);

// One keypad key on a text: the selection is removed, then "-" toggles the sign of the whole
// number and every other key inserts its title at the caret. The caret stays within the text.
FieldEdit applyKeypadKey(std::string_view text, TextSelection selection, std::string_view key);

// The delete key: the character before a caret, or the selected characters; absent when there
// is nothing to delete (empty text, caret at the start).
std::optional<FieldEdit> applyDelete(std::string_view text, TextSelection selection);

}  // namespace tavo
