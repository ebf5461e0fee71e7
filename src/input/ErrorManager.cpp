/*
 * Turns an error key into the colour for the marked fields and the localised text for the user;
 * message() splits the key with errorKeyPieces and fills the placeholders from its parameters.
 */
#include "input/ErrorManager.hpp"

#include "core/LocalizedString.hpp"
#include "numbers/TextReplace.hpp"

namespace tavo {

namespace {

std::vector<std::string_view> errorKeyPieces(std::string_view errorKey) {
    std::vector<std::string_view> pieces;
    while (true) {
        auto separator = errorKey.find(ErrorManager::parameterSeparator);
        std::string_view piece = errorKey.substr(0, separator);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (separator == std::string_view::npos) {
            return pieces;
        }
        // The separator takes two bytes in UTF-8, so its full size is skipped rather than one
        // char.
        errorKey.remove_prefix(separator + ErrorManager::parameterSeparator.size());
    }
}

}  // namespace

ErrorManager& ErrorManager::shared() {
    static ErrorManager manager;
    return manager;
}

Color ErrorManager::highlightColor(std::string_view errorKey) {
    return Color::named(errorKey == notEnoughInputValues ? SystemColor::orange : SystemColor::red);
}

std::string ErrorManager::message(std::string_view errorKey) {
    auto pieces = errorKeyPieces(errorKey);
    if (pieces.empty()) {
        return {};
    }
    std::string text = LocalizedString(pieces[0]);
    // "key§5§3" gives three pieces and puts 5 at "%0" and 3 at "%1"; "key§5" fills "%0" alone.
    if (pieces.size() == 2) {
        replaceAll(text, "%0", pieces[1]);
    } else if (pieces.size() == 3) {
        replaceAll(text, "%0", pieces[1]);
        replaceAll(text, "%1", pieces[2]);
    }
    return text;
}

}  // namespace tavo
