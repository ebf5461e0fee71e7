/*
 * Reads typed members of a JSON object and throws a DecodeError naming the key when one does not
 * fit. Required members go through `field`, which rejects a missing key, and optional ones through
 * `optionalMember`, which treats a missing key and a null alike. Both rest on `member`, so a
 * repeated key means its last value throughout.
 */
#include "knowledge/JsonFields.hpp"

namespace tavo::detail {
namespace {

// The member of `object` with `key`; of several the last, as a JSON object model keeps it.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    const std::span<const JsonValue> members = object.members();
    // Names and values alternate in one flat list, so the walk goes back in twos: with 4 entries
    // it tests the names at 2 and 0. Stopping below 2 keeps the unsigned index from wrapping.
    for (std::size_t name = members.size(); name >= 2;) {
        name -= 2;
        if (members[name].text() == key) {
            return &members[name + 1];
        }
    }
    return nullptr;
}

// A present, non-null member, or none.
const JsonValue* optionalMember(const JsonValue& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    return value == nullptr || value->isNull() ? nullptr : value;
}

// A null value is returned like any other, so a required member that is null is reported as the
// wrong type, not as missing.
const JsonValue& field(const JsonValue& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    if (value == nullptr) {
        throw DecodeError("key \"" + std::string(key) + "\" is missing");
    }
    return *value;
}

// Being noreturn, it ends the caller's path, so the code after a type check can rely on the type.
[[noreturn]] void wrongType(std::string_view key, std::string_view expected) {
    throw DecodeError("key \"" + std::string(key) + "\" is not " + std::string(expected));
}

// One element of another type rejects the whole array; an empty array gives an empty list. `key`
// serves only the message.
std::vector<std::string> stringArray(const JsonValue& value, std::string_view key) {
    if (!value.isArray()) {
        wrongType(key, "an array of strings");
    }
    std::vector<std::string> strings;
    strings.reserve(value.elements().size());
    for (const JsonValue& element : value.elements()) {
        if (!element.isString()) {
            wrongType(key, "an array of strings");
        }
        strings.emplace_back(element.text());
    }
    return strings;
}

}  // namespace

std::string requireString(const JsonValue& object, std::string_view key) {
    const JsonValue& value = field(object, key);
    if (!value.isString()) {
        wrongType(key, "a string");
    }
    return std::string(value.text());
}

double requireNumber(const JsonValue& object, std::string_view key) {
    const JsonValue& value = field(object, key);
    if (!value.isNumber()) {
        wrongType(key, "a number");
    }
    return value.number();
}

std::vector<std::string> requireStringArray(const JsonValue& object, std::string_view key) {
    return stringArray(field(object, key), key);
}

std::optional<std::vector<std::string>> optionalStringArray(const JsonValue& object,
                                                            std::string_view key) {
    const JsonValue* value = optionalMember(object, key);
    // An absent list is nullopt, while an empty array comes back as an empty list.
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
    // A present value of the wrong type is an error, not treated as absent.
    if (!value->isString()) {
        wrongType(key, "a string");
    }
    return std::string(value->text());
}

std::optional<std::map<std::string, double>> optionalNumberMap(const JsonValue& object,
                                                               std::string_view key) {
    const JsonValue* value = optionalMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->isObject()) {
        wrongType(key, "an object of numbers");
    }
    // From the last member back, so that of several with one name the last is the one kept
    // and checked.
    const std::span<const JsonValue> members = value->members();
    std::map<std::string, double> numbers;
    for (std::size_t name = members.size(); name >= 2;) {
        name -= 2;
        std::string text(members[name].text());
        // Skipped before its type is checked: {"a": "x", "a": 2} gives 2 without an error, while
        // {"a": 2, "a": "x"} throws.
        if (numbers.contains(text)) {
            continue;
        }
        const JsonValue& number = members[name + 1];
        if (!number.isNumber()) {
            wrongType(key, "an object of numbers");
        }
        numbers.emplace(std::move(text), number.number());
    }
    return numbers;
}

}  // namespace tavo::detail
