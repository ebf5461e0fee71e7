#include "core/LocalizedString.hpp"

#include "knowledge/StrictJson.hpp"
#include "platform/Log.hpp"
#include "platform/ResourceBundle.hpp"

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
    // Read with the knowledge files' reader, which costs a start far less than a JSON
    // document. A table that is not valid JSON counts as none, not as the part before the fault.
    std::map<std::string, std::string, std::less<>> table;
    try {
        detail::readObjectMembers(std::move(*content),
                                  [&table](std::string_view key, const detail::JsonValue& value) {
                                      // Of several entries with one key the last counts.
                                      if (value.isString()) {
                                          table.insert_or_assign(std::string(key),
                                                                 std::string(value.text()));
                                      }
                                  });
    } catch (const detail::DecodeError&) {
        logLine("LOCALIZATION: string table {} is not a JSON object", language_);
        return;
    }
    table_ = std::move(table);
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
