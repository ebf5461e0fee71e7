#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Input rows and error marks are numbered by tag = 10 + the position of the row's field key
// among all field keys sorted by character codes ("A" before "U" before "a" before "alpha").
inline constexpr int kFirstFieldTag = 10;

// Every key mapped to its tag.
std::map<std::string, int> fieldTags(std::vector<std::string> keys);

// The tag of `key` among `keys`; absent when it is not one of them.
std::optional<int> fieldTag(std::string_view key, std::vector<std::string> keys);

}  // namespace tavo
