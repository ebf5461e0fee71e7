#pragma once

#include "remote/AppMetaData.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The scheme of a link in lower case ("https", "myapp"); absent when the text has no valid
// scheme or holds spaces or control characters.
std::optional<std::string> linkScheme(std::string_view link);

// Links that come with remote data are opened only when they are http or https, or use one
// of the app-link schemes of the catalogue's own app links (appURL, appURLPro). Script,
// data and file links are never opened, whatever the catalogue says.
bool isOpenableRemoteLink(std::string_view link, const std::vector<AppMetaData>& catalogue);

}  // namespace tavo
