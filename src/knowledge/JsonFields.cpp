#include "knowledge/JsonFields.hpp"

namespace tavo::detail {
namespace {

std::string_view textOf(const JsonValue& string) {
    return {string.GetString(), string.GetStringLength()};
}

// The member of `object` with `key`; of several the last, as a JSON object model keeps it.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    for (auto found = object.MemberEnd(); found != object.MemberBegin();) {
        --found;
        if (textOf(found->name) == key) {
            return &found->value;
        }
    }
    return nullptr;
}

// A present, non-null member, or none.
const JsonValue* optionalMember(const JsonValue& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    return value == nullptr || value->IsNull() ? nullptr : value;
}

const JsonValue& field(const JsonValue& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    if (value == nullptr) {
        throw DecodeError("key \"" + std::string(key) + "\" is missing");
    }
    return *value;
}

[[noreturn]] void wrongType(std::string_view key, std::string_view expected) {
    throw DecodeError("key \"" + std::string(key) + "\" is not " + std::string(expected));
}

std::vector<std::string> stringArray(const JsonValue& value, std::string_view key) {
    if (!value.IsArray()) {
        wrongType(key, "an array of strings");
    }
    std::vector<std::string> strings;
    strings.reserve(value.Size());
    for (const JsonValue& element : value.GetArray()) {
        if (!element.IsString()) {
            wrongType(key, "an array of strings");
        }
        strings.emplace_back(textOf(element));
    }
    return strings;
}

}  // namespace

std::string requireString(const JsonValue& object, std::string_view key) {
    const JsonValue& value = field(object, key);
    if (!value.IsString()) {
        wrongType(key, "a string");
    }
    return std::string(textOf(value));
}

double requireNumber(const JsonValue& object, std::string_view key) {
    const JsonValue& value = field(object, key);
    if (!value.IsNumber()) {
        wrongType(key, "a number");
    }
    return value.GetDouble();
}

std::vector<std::string> requireStringArray(const JsonValue& object, std::string_view key) {
    return stringArray(field(object, key), key);
}

std::optional<std::vector<std::string>> optionalStringArray(const JsonValue& object,
                                                            std::string_view key) {
    const JsonValue* value = optionalMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return stringArray(*value, key);
}

std::optional<std::string> optionalString(const JsonValue& object, std::string_view key) {
    const JsonValue* value = optionalMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->IsString()) {
        wrongType(key, "a string");
    }
    return std::string(textOf(*value));
}

std::optional<std::map<std::string, double>> optionalNumberMap(const JsonValue& object,
                                                               std::string_view key) {
    const JsonValue* value = optionalMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->IsObject()) {
        wrongType(key, "an object of numbers");
    }
    // From the last member back, so that of several with one name the last is the one kept
    // and checked.
    std::map<std::string, double> numbers;
    for (auto entry = value->MemberEnd(); entry != value->MemberBegin();) {
        --entry;
        std::string name(textOf(entry->name));
        if (numbers.contains(name)) {
            continue;
        }
        if (!entry->value.IsNumber()) {
            wrongType(key, "an object of numbers");
        }
        numbers.emplace(std::move(name), entry->value.GetDouble());
    }
    return numbers;
}

}  // namespace tavo::detail
