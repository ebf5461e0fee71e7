/*
 * Picks the app's language from the browser's Accept-Language header. The header is cut at its
 * commas, readRange turns each piece into a primary subtag and a weight, and pieces with no code
 * or no positive weight are dropped. What remains is sorted by weight and offered to `available`
 * until one code is accepted.
 */
#include "app/web/PreferredLanguage.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tavo {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

struct WeightedLanguage {
    std::string code;
    double weight;
};

// "de-AT;q=0.8" -> {"de", 0.8}; a weight that does not read counts as 0.
WeightedLanguage readRange(std::string_view range) {
    const auto semicolon = range.find(';');
    std::string_view tag = trimmed(range.substr(0, semicolon));
    double weight = 1;
    if (semicolon != std::string_view::npos) {
        std::string_view parameter = trimmed(range.substr(semicolon + 1));
        // Once there is a parameter, the default of 1 no longer holds. from_chars leaves the
        // weight untouched when it reads no number, so "q=" stays at 0.
        weight = 0;
        if (parameter.starts_with("q=") || parameter.starts_with("Q=")) {
            parameter.remove_prefix(2);
            const auto* end = parameter.data() + parameter.size();
            // The number must fill the whole parameter: "0.8x" would otherwise count as 0.8.
            if (std::from_chars(parameter.data(), end, weight).ptr != end) {
                weight = 0;
            }
        }
    }
    // Without a hyphen the whole tag is the code, so "*" is passed on to `available` like any
    // other.
    std::string code(tag.substr(0, tag.find('-')));
    std::transform(code.begin(), code.end(), code.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return {std::move(code), weight};
}

}  // namespace

std::optional<std::string> preferredLanguage(
    std::string_view acceptLanguage, const std::function<bool(std::string_view)>& available) {
    std::vector<WeightedLanguage> languages;
    while (!acceptLanguage.empty()) {
        const auto comma = acceptLanguage.find(',');
        auto language = readRange(acceptLanguage.substr(0, comma));
        if (language.weight > 0 && !language.code.empty()) {
            languages.push_back(std::move(language));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        acceptLanguage.remove_prefix(comma + 1);
    }
    // "fr;q=0.5, de-AT, en;q=0.8" is tried as de, en, fr. A plain sort could swap languages of
    // equal weight.
    std::stable_sort(languages.begin(), languages.end(),
                     [](const auto& a, const auto& b) { return a.weight > b.weight; });
    for (const auto& language : languages) {
        if (available(language.code)) {
            return language.code;
        }
    }
    return std::nullopt;
}

}  // namespace tavo
