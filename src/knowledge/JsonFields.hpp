#pragma once

#include "knowledge/StrictJson.hpp"

#include <map>
#include <optional>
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
    std::vector<Record> records;
    // Room for an element per 256 bytes of text, more than the files hold (a formula takes
    // about 600), so that the records are built in place rather than moved each time the
    // vector grows; room never written is never touched, and costs no page.
    records.reserve(text.size() / 256);
    readArrayElements(std::move(text), [&records, &decodeOne](const JsonValue& element) {
        try {
            if (!element.isObject()) {
                throw DecodeError("not a JSON object");
            }
            records.push_back(decodeOne(element));
        } catch (const DecodeError& error) {
            throw DecodeError("element " + std::to_string(records.size()) + ": " + error.what());
        }
    });
    return records;
}

}  // namespace tavo::detail
