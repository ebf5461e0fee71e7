/*
 * Small text helpers that replace, split and trim. The replacing functions change the caller's
 * string and leave it untouched when the target is empty or not found.
 */
#include "numbers/TextReplace.hpp"

#include <algorithm>

namespace tavo {

bool replaceAll(std::string& text, std::string_view target, std::string_view replacement) {
    // An empty target is found at every position, so the loop below would never move forward.
    if (target.empty()) {
        return false;
    }
    size_t position = text.find(target);
    if (position == std::string::npos) {
        return false;
    }
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    while (position != std::string::npos) {
        result.append(text, start, position - start);
        result.append(replacement);
        start = position + target.size();
        position = text.find(target, start);
    }
    result.append(text, start, std::string::npos);
    text = std::move(result);
    return true;
}

bool replaceFirst(std::string& text, std::string_view target, std::string_view replacement) {
    if (target.empty()) {
        return false;
    }
    const size_t position = text.find(target);
    if (position == std::string::npos) {
        return false;
    }
    text.replace(position, target.size(), replacement);
    return true;
}

std::vector<std::string> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator find gives npos, which is cut to the text's end; start then
        // passes the end and the loop stops.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::string_view trimmedHorizontalSpace(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && isHorizontalSpace(text[first])) {
        ++first;
    }
    size_t last = text.size();
    // Stopping at first makes a text of blanks only come out empty.
    while (last > first && isHorizontalSpace(text[last - 1])) {
        --last;
    }
    // The result points into the caller's characters and is valid only as long as they are.
    return text.substr(first, last - first);
}

}  // namespace tavo
