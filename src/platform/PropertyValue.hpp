#pragma once

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavo {

class PropertyValue;
using PropertyArray = std::vector<PropertyValue>;
using PropertyDictionary = std::map<std::string, PropertyValue, std::less<>>;
using PropertyDate = std::chrono::system_clock::time_point;

// One value of a settings store: the property-list kinds plus null. Integers and reals stay
// apart, so an integer written is an integer read back.
class PropertyValue {
  public:
    using Storage = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string,
                                 PropertyDate, PropertyArray, PropertyDictionary>;

    PropertyValue() : storage_(nullptr) {}
    PropertyValue(std::nullptr_t) : storage_(nullptr) {}
    PropertyValue(bool value) : storage_(value) {}
    PropertyValue(int value) : storage_(std::int64_t{value}) {}
    PropertyValue(std::int64_t value) : storage_(value) {}
    PropertyValue(double value) : storage_(value) {}
    PropertyValue(std::string value) : storage_(std::move(value)) {}
    PropertyValue(const char* value) : storage_(std::string(value)) {}
    PropertyValue(PropertyDate value) : storage_(value) {}
    PropertyValue(PropertyArray value) : storage_(std::move(value)) {}
    PropertyValue(PropertyDictionary value) : storage_(std::move(value)) {}

    const Storage& storage() const { return storage_; }

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(storage_); }
    const bool* asBool() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
    const double* asReal() const { return std::get_if<double>(&storage_); }
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const PropertyDate* asDate() const { return std::get_if<PropertyDate>(&storage_); }
    const PropertyArray* asArray() const { return std::get_if<PropertyArray>(&storage_); }
    const PropertyDictionary* asDictionary() const {
        return std::get_if<PropertyDictionary>(&storage_);
    }

    bool operator==(const PropertyValue& other) const { return storage_ == other.storage_; }

  private:
    Storage storage_;
};

// A self-describing JSON form that keeps every kind apart (dates, integers, reals, and
// dictionaries whose keys look like tags); the settings store keeps values in this form.
nlohmann::json encodePropertyValue(const PropertyValue& value);
// Absent when the JSON is not in the form encodePropertyValue writes.
std::optional<PropertyValue> decodePropertyValue(const nlohmann::json& json);
// The items of an encoded array one by one, an item that does not decode absent in its place;
// absent when the JSON is not an encoded array.
std::optional<std::vector<std::optional<PropertyValue>>> decodePropertyArrayItems(
    const nlohmann::json& json);

// Plain JSON of a value (dates as seconds since 1970), for analytics and remote values.
nlohmann::json plainJson(const PropertyValue& value);
// A property value from plain JSON; objects become dictionaries, numbers keep their kind.
PropertyValue fromPlainJson(const nlohmann::json& json);

}  // namespace tavo
