#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tavo {

struct PropertyListResult {
    std::optional<nlohmann::json> json;
    std::string error;  // set when json is absent
};

// Parses a property list (XML or binary) and turns it into JSON: dictionaries, arrays,
// strings, booleans, integers and reals. Dates, data and other kinds have no JSON form and
// make the conversion fail, as does a top level that is not a dictionary.
PropertyListResult propertyListDictionaryToJson(std::string_view content);

}  // namespace tavo
