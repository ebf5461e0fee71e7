/*
 * Edits the text of an input field without touching the caller's copy: the edits take a text and a
 * selection and return the new text with its caret. Positions count characters, and byteOffset
 * turns them into byte offsets just before the string is cut or extended. Selections go through
 * clampedSelection first, so later steps can rely on start <= end <= length.
 */
#include "screens/FieldEditing.hpp"

#include <algorithm>

namespace tavo {

namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx. For "é" (C3 A9), A9 masks
// to 80 and is skipped, while C3 masks to C0 and counts as a character.
bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// The byte offset of the character at `position`; the text's size past its end.
std::size_t byteOffset(std::string_view text, std::size_t position) {
    std::size_t characters = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (!isContinuationByte(text[index])) {
            if (characters == position) {
                return index;
            }
            ++characters;
        }
    }
    return text.size();
}

// `from` must not exceed `to`. Positions past the end become the text's size, so substr stays in
// range.
std::string eraseCharacters(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t begin = byteOffset(text, from);
    std::size_t end = byteOffset(text, to);
    std::string result(text.substr(0, begin));
    result += text.substr(end);
    return result;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char byte) { return !isContinuationByte(byte); }));
}

// Clamping comes before ordering: on "123" the selection {7, 2} becomes {3, 2} and is returned as
// {2, 3}.
TextSelection clampedSelection(std::string_view text, TextSelection selection) {
    std::size_t length = characterCount(text);
    std::size_t start = std::min(selection.start, length);
    std::size_t end = std::min(selection.end, length);
    return {std::min(start, end), std::max(start, end)};
}

FieldEdit removeSelection(std::string_view text, TextSelection selection) {
    TextSelection range = clampedSelection(text, selection);
    return {eraseCharacters(text, range.start, range.end), range.start};
}

FieldEdit applyKeypadKey(std::string_view text, TextSelection selection, std::string_view key) {
    FieldEdit edit = removeSelection(text, selection);
    std::size_t offset = edit.caret;
    if (key == "-") {
        // The search runs after the selection is gone: in "-5" with the "-" selected, the key
        // finds no sign in "5" and puts one back, with the caret at 1.
        if (edit.text.find('-') != std::string::npos) {
            std::erase(edit.text, '-');
            // Removing the sign moves the caret back by one, but never before the start.
            edit.caret = offset == 0 ? 0 : offset - 1;
        } else {
            edit.text.insert(0, "-");
            edit.caret = offset + 1;
        }
    } else {
        // The caret counts characters but insert expects bytes, hence the conversion.
        edit.text.insert(byteOffset(edit.text, offset), key);
        edit.caret = offset + 1;
    }
    edit.caret = std::min(edit.caret, characterCount(edit.text));
    return edit;
}

std::optional<FieldEdit> applyDelete(std::string_view text, TextSelection selection) {
    if (text.empty()) {
        return std::nullopt;
    }
    TextSelection range = clampedSelection(text, selection);
    if (range.start == 0 && range.end == 0) {
        return std::nullopt;
    }
    if (range.isCaret()) {
        // A caret at 0 has already returned above, so start is at least 1 and the unsigned
        // subtraction cannot wrap.
        return FieldEdit{eraseCharacters(text, range.start - 1, range.start), range.start - 1};
    }
    return FieldEdit{eraseCharacters(text, range.start, range.end), range.start};
}

}  // namespace tavo
