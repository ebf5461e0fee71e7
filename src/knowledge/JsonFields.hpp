#pragma once

#include "knowledge/StrictJson.hpp"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Strict decoding of the knowledge base's JSON files: a required key that is missing, or any
// value of the wrong JSON type, rejects the whole file. Only the loaders of this folder use it.
namespace tavo::detail {

// Of several members with one key the last counts, as in any JSON object model.
std::string requireString(const JsonValue& object, std::string_view key);
double requireNumber(const JsonValue& object, std::string_view key);
std::vector<std::string> requireStringArray(const JsonValue& object, std::string_view key);
// Absent or null: no value.
std::optional<std::string> optionalString(const JsonValue& object, std::string_view key);
std::optional<std::vector<std::string>> optionalStringArray(const JsonValue& object,
                                                            std::string_view key);
std::optional<std::map<std::string, double>> optionalNumberMap(const JsonValue& object,
                                                               std::string_view key);

// Decodes `text` as a JSON array whose every element `decodeOne` turns into a record. Throws
// DecodeError naming the element and the key at fault.
template <typename Record, typename DecodeOne>
std::vector<Record> decodeArray(std::string text, DecodeOne decodeOne) {
    const JsonDocument json(std::move(text));
    const JsonValue& document = json.root();
    if (!document.isArray()) {
        throw DecodeError("not a JSON array");
    }
    const std::span<const JsonValue> elements = document.elements();
    std::vector<Record> records;
    records.reserve(elements.size());
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const JsonValue& element = elements[index];
        try {
            if (!element.isObject()) {
                throw DecodeError("not a JSON object");
            }
            records.push_back(decodeOne(element));
        } catch (const DecodeError& error) {
            throw DecodeError("element " + std::to_string(index) + ": " + error.what());
        }
    }
    return records;
}

}  // namespace tavo::detail
