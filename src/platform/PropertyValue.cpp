/*
 * Translates property values to and from JSON in two forms. The encoded form tags whatever JSON
 * cannot tell apart, such as dates, infinities and containers, so decoding restores the same kind
 * of value. The plain form is ordinary JSON without tags, and dates turn into numbers there. Each
 * direction walks nested containers by recursion. Decoding is strict and fails on an unknown
 * shape, whereas reading plain JSON gives a value for any input.
 */
#include "platform/PropertyValue.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tavo {

namespace {

// Tags of the encoded form; every non-scalar is a one-member object named by its tag.
constexpr const char* arrayTag = "a";
// Dictionaries are wrapped too, so a user's own key "a" or "t" is never mistaken for a tag: it
// sits one level further in.
constexpr const char* dictionaryTag = "d";
// The content is a whole number of nanoseconds since the epoch.
constexpr const char* dateTag = "t";
// The content is one of the texts nan, inf and -inf.
constexpr const char* specialRealTag = "r";

// Whole nanoseconds keep the date an integer in JSON, free of the rounding of a decimal fraction;
// 1.5 s becomes 1500000000.
std::int64_t nanosecondsSinceEpoch(PropertyDate date) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
}

PropertyDate dateFromNanoseconds(std::int64_t nanoseconds) {
    return PropertyDate(
        std::chrono::duration_cast<PropertyDate::duration>(std::chrono::nanoseconds(nanoseconds)));
}

// JSON has no notation for NaN or the infinities, and the library would write them as null, so
// they travel as tagged text.
nlohmann::json encodeReal(double value) {
    if (std::isfinite(value)) {
        return value;
    }
    // NaN is tested first, because value > 0 is false for it and it would end up as -inf.
    const char* text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    return nlohmann::json{{specialRealTag, text}};
}

// Accepts just the three texts that encodeReal writes; anything else is absent, not zero.
std::optional<double> decodeSpecialReal(const nlohmann::json& text) {
    if (!text.is_string()) {
        return std::nullopt;
    }
    const auto& name = text.get_ref<const std::string&>();
    if (name == "nan") {
        return std::nan("");
    }
    if (name == "inf") {
        return HUGE_VAL;
    }
    if (name == "-inf") {
        return -HUGE_VAL;
    }
    return std::nullopt;
}

}  // namespace

// Scalars stay bare and the rest is wrapped: an array of 1 and true becomes {"a":[1,true]}, and a
// dictionary with x = 1 becomes {"d":{"x":1}}.
nlohmann::json encodePropertyValue(const PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> nlohmann::json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, double>) {
                return encodeReal(held);
            } else if constexpr (std::is_same_v<T, PropertyDate>) {
                // The double braces build an object with one member, not an array of two.
                return nlohmann::json{{dateTag, nanosecondsSinceEpoch(held)}};
            } else if constexpr (std::is_same_v<T, PropertyArray>) {
                nlohmann::json items = nlohmann::json::array();
                for (const auto& item : held) {
                    items.push_back(encodePropertyValue(item));
                }
                return nlohmann::json{{arrayTag, std::move(items)}};
            } else if constexpr (std::is_same_v<T, PropertyDictionary>) {
                nlohmann::json members = nlohmann::json::object();
                for (const auto& [key, item] : held) {
                    members[key] = encodePropertyValue(item);
                }
                return nlohmann::json{{dictionaryTag, std::move(members)}};
            } else {
                // The kinds left over convert to JSON directly and need no tag.
                return held;
            }
        },
        value.storage());
}

// Reverses encodePropertyValue. One bad item deep inside makes the whole value absent;
// decodePropertyArrayItems is the way to keep the good items of an array.
std::optional<PropertyValue> decodePropertyValue(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::null:
            return PropertyValue();
        case nlohmann::json::value_t::boolean:
            return PropertyValue(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return PropertyValue(json.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            // The JSON parser reports non-negative integers as unsigned, so a plain 5 arrives here
            // and not in the case above.
            auto unsignedValue = json.get<std::uint64_t>();
            // A larger number would turn negative in the cast, so it is refused.
            if (unsignedValue > static_cast<std::uint64_t>(INT64_MAX)) {
                return std::nullopt;
            }
            return PropertyValue(static_cast<std::int64_t>(unsignedValue));
        }
        case nlohmann::json::value_t::number_float:
            return PropertyValue(json.get<double>());
        case nlohmann::json::value_t::string:
            return PropertyValue(json.get<std::string>());
        case nlohmann::json::value_t::object:
            break;
        // A bare array lands here as well, since the encoded form always wraps arrays.
        default:
            return std::nullopt;
    }
    // The tag must be the only member; this also rules out the empty object before begin() is
    // read.
    if (json.size() != 1) {
        return std::nullopt;
    }
    auto member = json.begin();
    const std::string& tag = member.key();
    const nlohmann::json& content = member.value();
    // A date whose content is not an integer matches no later branch and ends as absent.
    if (tag == dateTag && content.is_number_integer()) {
        return PropertyValue(dateFromNanoseconds(content.get<std::int64_t>()));
    }
    if (tag == specialRealTag) {
        if (auto real = decodeSpecialReal(content)) {
            return PropertyValue(*real);
        }
        return std::nullopt;
    }
    if (tag == arrayTag && content.is_array()) {
        PropertyArray items;
        items.reserve(content.size());
        for (const auto& item : content) {
            auto decoded = decodePropertyValue(item);
            if (!decoded) {
                return std::nullopt;
            }
            items.push_back(std::move(*decoded));
        }
        return PropertyValue(std::move(items));
    }
    if (tag == dictionaryTag && content.is_object()) {
        PropertyDictionary members;
        // The keys inside are the user's own and are not checked against the tags.
        for (const auto& [key, item] : content.items()) {
            auto decoded = decodePropertyValue(item);
            if (!decoded) {
                return std::nullopt;
            }
            members.emplace(key, std::move(*decoded));
        }
        return PropertyValue(std::move(members));
    }
    return std::nullopt;
}

// Decodes an encoded array item by item and leaves an absent entry where one fails, so positions
// are kept: {"a":[1,[2]]} gives 1 and then an absent entry. The outer result is absent only if the
// wrapper itself is wrong.
std::optional<std::vector<std::optional<PropertyValue>>> decodePropertyArrayItems(
    const nlohmann::json& json) {
    // The member must be known to exist before it is indexed, because a const lookup of a missing
    // key is undefined.
    if (!json.is_object() || json.size() != 1 || !json.contains(arrayTag) ||
        !json[arrayTag].is_array()) {
        return std::nullopt;
    }
    std::vector<std::optional<PropertyValue>> items;
    items.reserve(json[arrayTag].size());
    for (const auto& item : json[arrayTag]) {
        items.push_back(decodePropertyValue(item));
    }
    return items;
}

// Drops the tags for readers that expect ordinary JSON. This loses the kind of a date: read back
// by fromPlainJson, it is a number.
nlohmann::json plainJson(const PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> nlohmann::json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, PropertyDate>) {
                // Seconds since the epoch with their fraction, so 1500 ms gives 1.5, unlike the
                // nanoseconds of the encoded form.
                return std::chrono::duration<double>(held.time_since_epoch()).count();
            } else if constexpr (std::is_same_v<T, PropertyArray>) {
                nlohmann::json items = nlohmann::json::array();
                for (const auto& item : held) {
                    items.push_back(plainJson(item));
                }
                return items;
            } else if constexpr (std::is_same_v<T, PropertyDictionary>) {
                nlohmann::json members = nlohmann::json::object();
                for (const auto& [key, item] : held) {
                    members[key] = plainJson(item);
                }
                return members;
            } else {
                return held;
            }
        },
        value.storage());
}

// Takes JSON as it stands, without looking for tags: {"a":[1]} becomes a dictionary with the key
// "a", not an array.
PropertyValue fromPlainJson(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return json.get<bool>();
        case nlohmann::json::value_t::number_integer:
            return json.get<std::int64_t>();
        case nlohmann::json::value_t::number_unsigned: {
            auto unsignedValue = json.get<std::uint64_t>();
            // Beyond the signed range the number is kept as a real, at the cost of exactness,
            // where decodePropertyValue would refuse it: 9223372036854775807 stays an integer, and
            // one more becomes a double.
            return unsignedValue <= static_cast<std::uint64_t>(INT64_MAX)
                       ? PropertyValue(static_cast<std::int64_t>(unsignedValue))
                       : PropertyValue(static_cast<double>(unsignedValue));
        }
        case nlohmann::json::value_t::number_float:
            return json.get<double>();
        case nlohmann::json::value_t::string:
            return json.get<std::string>();
        case nlohmann::json::value_t::array: {
            PropertyArray items;
            for (const auto& item : json) {
                items.push_back(fromPlainJson(item));
            }
            return items;
        }
        case nlohmann::json::value_t::object: {
            PropertyDictionary members;
            for (const auto& [key, item] : json.items()) {
                members.emplace(key, fromPlainJson(item));
            }
            return members;
        }
        // Null ends here, together with the library's binary and discarded kinds.
        default:
            return PropertyValue();
    }
}

}  // namespace tavo
