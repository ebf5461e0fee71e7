#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Strict decoding of the knowledge base's JSON files: a required key that is missing, or any
// value of the wrong JSON type, rejects the whole file. Only the loaders of this folder use it.
namespace tavo::detail {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string requireString(const nlohmann::json& object, std::string_view key);
double requireNumber(const nlohmann::json& object, std::string_view key);
std::vector<std::string> requireStringArray(const nlohmann::json& object, std::string_view key);
// Absent or null: no value.
std::optional<std::vector<std::string>> optionalStringArray(const nlohmann::json& object,
                                                            std::string_view key);
std::optional<std::map<std::string, double>> optionalNumberMap(const nlohmann::json& object,
                                                               std::string_view key);

// Decodes `text` as a JSON array whose every element `decodeOne` turns into a record. Throws
// DecodeError naming the element and the key at fault.
template <typename Record, typename DecodeOne>
std::vector<Record> decodeArray(std::string_view text, DecodeOne decodeOne) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        throw DecodeError("not valid JSON");
    }
    if (!document.is_array()) {
        throw DecodeError("not a JSON array");
    }
    std::vector<Record> records;
    records.reserve(document.size());
    for (std::size_t index = 0; index < document.size(); ++index) {
        const nlohmann::json& element = document[index];
        try {
            if (!element.is_object()) {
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
