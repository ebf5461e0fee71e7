/*
 * Numbers field keys by their sorted position, so the order in which a caller lists them does not
 * matter.
 */
#include "core/FieldTags.hpp"

#include <algorithm>

namespace tavo {

std::map<std::string, int> fieldTags(std::vector<std::string> keys) {
    // unique drops only neighbouring duplicates, hence the sort first: b, a, b gives a = 10 and b
    // = 11.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::map<std::string, int> tags;
    for (size_t position = 0; position < keys.size(); ++position) {
        tags.emplace(keys[position], kFirstFieldTag + static_cast<int>(position));
    }
    return tags;
}

std::optional<int> fieldTag(std::string_view key, std::vector<std::string> keys) {
    const auto tags = fieldTags(std::move(keys));
    if (auto found = tags.find(std::string(key)); found != tags.end()) {
        return found->second;
    }
    return std::nullopt;
}

}  // namespace tavo
