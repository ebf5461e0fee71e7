#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The language of an Accept-Language header that the app should speak: the primary subtags
// ("de" of "de-AT"), in order of weight (q, 1 when left out; equal weights keep their order;
// q=0 never), the first that `available` accepts. None when the header names none.
std::optional<std::string> preferredLanguage(
    std::string_view acceptLanguage, const std::function<bool(std::string_view)>& available);

}  // namespace tavo
