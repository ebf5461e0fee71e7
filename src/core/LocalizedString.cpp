#include "core/LocalizedString.hpp"

#include "platform/Log.hpp"
#include "platform/ResourceBundle.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tavo {

Localization& Localization::shared() {
    static Localization localization;
    return localization;
}

bool Localization::hasStringTable(std::string_view language) {
    // Only plain codes reach the file lookup; the code may come from a request header.
    const bool plain = (language.size() == 2 || language.size() == 3) &&
                       std::all_of(language.begin(), language.end(),
                                   [](char c) { return c >= 'a' && c <= 'z'; });
    return plain && ResourceBundle::shared().path(language, "json", "strings").has_value();
}

void Localization::setLanguage(std::string language) {
    language_ = std::move(language);
    loaded_ = false;
    table_.clear();
    lookedUp_.clear();
}

void Localization::load() {
    loaded_ = true;
    auto content = ResourceBundle::shared().read(language_, "json", "strings");
    if (!content) {
        logLine("LOCALIZATION: no string table for language {}", language_);
        return;
    }
    nlohmann::json table = nlohmann::json::parse(*content, nullptr, false);
    if (!table.is_object()) {
        logLine("LOCALIZATION: string table {} is not a JSON object", language_);
        return;
    }
    for (const auto& [key, value] : table.items()) {
        if (value.is_string()) {
            table_.emplace(key, value.get<std::string>());
        }
    }
}

const std::string& Localization::text(std::string_view key) {
    if (!loaded_) {
        load();
    }
    if (auto known = lookedUp_.find(key); known != lookedUp_.end()) {
        return known->second;
    }
    auto translated = table_.find(key);
    std::string shown = translated != table_.end() ? translated->second : std::string(key);
    return lookedUp_.emplace(std::string(key), std::move(shown)).first->second;
}

const std::string& LocalizedString(std::string_view key) {
    return Localization::shared().text(key);
}

}  // namespace tavo
