/*
 * Decides whether a link from remote data may be opened, by its scheme alone. linkScheme extracts
 * and lowers the scheme, and isOpenableRemoteLink tests it against the forbidden list, then the
 * web schemes, then the schemes of the catalogue's app links. The forbidden list comes first so
 * that no catalogue entry can admit one of its schemes.
 */
#include "remote/LinkPolicy.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace tavo {

namespace {

// Schemes that run code or reach local content in a browser.
constexpr std::array<std::string_view, 6> forbiddenSchemes = {"javascript", "data", "vbscript",
                                                              "file",       "blob", "about"};

bool isSchemeCharacter(char character, bool first) {
    auto byte = static_cast<unsigned char>(character);
    return std::isalpha(byte) != 0 || (!first && (std::isdigit(byte) != 0 || character == '+' ||
                                                  character == '-' || character == '.'));
}

}  // namespace

std::optional<std::string> linkScheme(std::string_view link) {
    bool clean = std::none_of(link.begin(), link.end(), [](char character) {
        auto byte = static_cast<unsigned char>(character);
        return byte <= 0x20 || byte == 0x7f;
    });
    auto colon = link.find(':');
    if (!clean || colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    std::string scheme;
    // Nothing requires "//" after the colon: "mailto:x" gives "mailto", and "example.com:80" gives
    // "example.com".
    for (std::size_t index = 0; index < colon; ++index) {
        if (!isSchemeCharacter(link[index], index == 0)) {
            return std::nullopt;
        }
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(link[index])));
    }
    return scheme;
}

bool isOpenableRemoteLink(std::string_view link, const std::vector<AppMetaData>& catalogue) {
    auto scheme = linkScheme(link);
    if (!scheme || std::find(forbiddenSchemes.begin(), forbiddenSchemes.end(), *scheme) !=
                       forbiddenSchemes.end()) {
        return false;
    }
    if (*scheme == "http" || *scheme == "https") {
        return true;
    }
    return std::any_of(catalogue.begin(), catalogue.end(), [&](const AppMetaData& app) {
        return linkScheme(app.appURL) == scheme || linkScheme(app.appURLPro) == scheme;
    });
}

}  // namespace tavo
