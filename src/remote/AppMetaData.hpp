#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// One app of the family in the remote catalogue.
struct AppMetaData {
    std::vector<std::string> appIdentifiers;     // bundle identifiers of all its editions
    std::map<std::string, std::string> appName;  // language code -> name
    std::string appURL;
    std::string appURLPro;
    std::string ratingURL;
    std::string ratingURLPro;
    std::string storeURL;
    std::string storeURLPro;
    std::optional<bool> isMultiApp;
    bool shouldShow = false;
    std::int64_t calculationsUntilInterstitial = 0;

    // The name in `languageCode`, else in "en", else empty.
    std::string name(std::string_view languageCode) const;
    bool hasIdentifier(std::string_view bundleIdentifier) const;

    bool operator==(const AppMetaData&) const = default;
};

// The "apps" value: {"apps": [app, ...]}.
struct AllAppMetaData {
    std::vector<AppMetaData> apps;
};

// One promotion of an app of the family.
struct TavoAdData {
    std::string imageName;
    std::string linkingString;
    std::string discountNumber;

    bool operator==(const TavoAdData&) const = default;
};

using TavoAds = std::map<std::string, std::vector<TavoAdData>>;
// App key -> language code -> video links.
using VideoTutorials = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Strict decoders: a missing required member or a member of the wrong type fails the whole
// value, with a description of the first problem in `error`. Unknown members are ignored.
std::optional<AllAppMetaData> decodeAllAppMetaData(const nlohmann::json& json, std::string& error);
std::optional<TavoAds> decodeTavoAds(const nlohmann::json& json, std::string& error);
std::optional<VideoTutorials> decodeVideoTutorials(const nlohmann::json& json, std::string& error);

}  // namespace tavo
