/*
 * Finds the text to show for a key in the string table of the current language. The table is
 * loaded at the first lookup after setLanguage, either as a held snapshot with sorted entries or
 * as a map decoded from the JSON file. text keeps each answer in lookedUp_, and a key without a
 * translation is shown as itself.
 */
#include "core/LocalizedString.hpp"

#include "core/StringTableSnapshot.hpp"
#include "knowledge/HeldSnapshot.hpp"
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
    const bool plain =
        (language.size() == 2 || language.size() == 3) &&
        std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return plain && ResourceBundle::shared().path(language, "json", "strings").has_value();
}

// Clearing lookedUp_ ends the references that text has handed out, so callers must not keep them
// across a change of language.
void Localization::setLanguage(std::string language) {
    language_ = std::move(language);
    loaded_ = false;
    heldEntries_ = {};
    table_.clear();
    lookedUp_.clear();
}

std::map<std::string, std::string, std::less<>> decodeStringTable(std::string json) {
    // Read with the knowledge files' reader, which costs a start far less than a JSON document.
    std::map<std::string, std::string, std::less<>> table;
    detail::readObjectMembers(
        std::move(json), [&table](std::string_view key, const detail::JsonValue& value) {
            // Of several entries with one key the last counts.
            if (value.isString()) {
                table.insert_or_assign(std::string(key), std::string(value.text()));
            }
        });
    return table;
}

void Localization::load() {
    // Set before the attempt, so a missing or broken table is tried once and not again at each
    // lookup.
    loaded_ = true;
    const auto location = ResourceBundle::shared().path(language_, "json", "strings");
    if (location) {
        // With a held snapshot table_ stays empty, and translation searches the snapshot's entries
        // instead.
        if (const StringTableSnapshot* snapshot = heldSnapshot(snapshots_, language_, *location)) {
            heldEntries_ = snapshot->entries;
            return;
        }
    }
    auto content = location ? readFile(*location) : std::nullopt;
    if (!content) {
        logLine("LOCALIZATION: no string table for language {}", language_);
        return;
    }
    // A table that is not valid JSON counts as none, not as the part before the fault.
    try {
        // Assigned only after decoding has finished, so an exception leaves table_ empty.
        table_ = decodeStringTable(std::move(*content));
    } catch (const detail::DecodeError&) {
        logLine("LOCALIZATION: string table {} is not a JSON object", language_);
    }
}

const std::string& Localization::text(std::string_view key) {
    if (!loaded_) {
        load();
    }
    if (auto known = lookedUp_.find(key); known != lookedUp_.end()) {
        return known->second;
    }
    const std::string_view shown = translation(key).value_or(key);
    return lookedUp_.emplace(std::string(key), std::string(shown)).first->second;
}

std::optional<std::string_view> Localization::translation(std::string_view key) const {
    if (!heldEntries_.empty()) {
        // The binary search needs the entries sorted by key in the order of string comparison.
        // lower_bound stops at the next greater key when the wanted one is absent, hence the check
        // for equality.
        const auto entry = std::lower_bound(
            heldEntries_.begin(), heldEntries_.end(), key,
            [](const auto& held, std::string_view wanted) { return held.first < wanted; });
        if (entry != heldEntries_.end() && entry->first == key) {
            return entry->second;
        }
        return std::nullopt;
    }
    if (const auto translated = table_.find(key); translated != table_.end()) {
        return translated->second;
    }
    return std::nullopt;
}

const std::string& LocalizedString(std::string_view key) {
    return Localization::shared().text(key);
}

}  // namespace tavo
