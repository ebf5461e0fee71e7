#include "knowledge/JsonFields.hpp"

namespace tavo::detail {
namespace {

const nlohmann::json& field(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        throw DecodeError("key \"" + std::string(key) + "\" is missing");
    }
    return *found;
}

[[noreturn]] void wrongType(std::string_view key, std::string_view expected) {
    throw DecodeError("key \"" + std::string(key) + "\" is not " + std::string(expected));
}

std::vector<std::string> stringArray(const nlohmann::json& value, std::string_view key) {
    if (!value.is_array()) {
        wrongType(key, "an array of strings");
    }
    std::vector<std::string> strings;
    strings.reserve(value.size());
    for (const nlohmann::json& element : value) {
        if (!element.is_string()) {
            wrongType(key, "an array of strings");
        }
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

}  // namespace

std::string requireString(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json& value = field(object, key);
    if (!value.is_string()) {
        wrongType(key, "a string");
    }
    return value.get<std::string>();
}

double requireNumber(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json& value = field(object, key);
    // is_number excludes booleans, which the library would otherwise convert.
    if (!value.is_number()) {
        wrongType(key, "a number");
    }
    return value.get<double>();
}

std::vector<std::string> requireStringArray(const nlohmann::json& object, std::string_view key) {
    return stringArray(field(object, key), key);
}

std::optional<std::vector<std::string>> optionalStringArray(const nlohmann::json& object,
                                                            std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    return stringArray(*found, key);
}

std::optional<std::map<std::string, double>> optionalNumberMap(const nlohmann::json& object,
                                                               std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_object()) {
        wrongType(key, "an object of numbers");
    }
    std::map<std::string, double> numbers;
    for (const auto& [name, value] : found->items()) {
        if (!value.is_number()) {
            wrongType(key, "an object of numbers");
        }
        numbers.emplace(name, value.get<double>());
    }
    return numbers;
}

}  // namespace tavo::detail
