/*
 * Holds the app catalogue, promotions and video tutorials taken from a remote configuration
 * service and answers questions about them. A fetch leads to applyAll, which decodes each value by
 * itself, stores it under the mutex and then posts a notification, so one bad value does not hold
 * back the others. The catalogue alone falls back to a bundled default; the other two keep what
 * they had. Readers take the same mutex and return copies, so their results stay valid while a
 * later fetch replaces the data.
 */
#include "remote/RemoteConfigManager.hpp"

#include "core/LocalizedString.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/PropertyList.hpp"
#include "platform/ResourceBundle.hpp"
#include "remote/LinkPolicy.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace tavo {

namespace {

constexpr std::array<std::string_view, 11> supportedLanguages = {"de", "zh", "ja", "en", "es", "ko",
                                                                 "pt", "ru", "fr", "id", "hi"};

// Exceptions are turned off, so malformed text yields a discarded value. The decoders refuse that
// as not being an object, and bad syntax takes the same path as a wrong structure.
nlohmann::json parseValue(const std::string& bytes) {
    return nlohmann::json::parse(bytes, nullptr, false);
}

}  // namespace

// Compares the whole code: "de" stays "de", while "it" and "de-AT" both become "en".
std::string supportedLanguageCode(std::string_view languageCode) {
    bool supported = std::find(supportedLanguages.begin(), supportedLanguages.end(),
                               languageCode) != supportedLanguages.end();
    return supported ? std::string(languageCode) : std::string("en");
}

RemoteConfigManager& RemoteConfigManager::shared() {
    static RemoteConfigManager manager(Environment{
        Platform::shared().remoteConfig(),
        NotificationCenter::shared(),
        [] { return Platform::shared().bundleIdentifier(); },
        [] { return Localization::shared().language(); },
    });
    return manager;
}

RemoteConfigManager::RemoteConfigManager(Environment environment)
    : environment_(std::move(environment)) {
    // Asks for no minimum wait between fetches; set here so that it holds before the first fetch
    // of this manager.
    environment_.service.setMinimumFetchInterval(std::chrono::seconds(0));
}

void RemoteConfigManager::applyAll() {
    applyApps();
    applyAds();
    applyVideoTutorials();
}

// The callbacks capture `this`, so the manager must outlive a running fetch.
void RemoteConfigManager::fetchRemoteConfig() {
    environment_.service.fetch(fetchExpiration, [this](RemoteConfigFetchStatus status,
                                                       const std::optional<std::string>& error) {
        // A failed fetch still applies the values the service holds now, so the catalogue gets
        // loaded without a network. After a success, activation has to finish before the values
        // are read. Any other status without an error applies nothing.
        if (error) {
            logLine("REMOTE CONFIG: fetch failed: {}", *error);
            applyAll();
        } else if (status == RemoteConfigFetchStatus::success) {
            environment_.service.activate(
                [this](bool, const std::optional<std::string>&) { applyAll(); });
        } else {
            logLine("Config not fetched");
            logLine("Error: No error available.");
        }
    });
}

void RemoteConfigManager::applyApps() {
    std::string error;
    auto decoded = decodeAllAppMetaData(parseValue(environment_.service.value(appsKey)), error);
    // The bundled catalogue replaces the stored one whenever the remote value does not decode. If
    // that fails too, the stored list stays and no notification is posted.
    if (!decoded) {
        decoded = defaultCatalogue();
        if (!decoded) {
            return;
        }
    }
    {
        std::lock_guard lock(mutex_);
        apps_ = std::move(decoded->apps);
    }
    environment_.notifications.post(notification::didLoadMenu);
}

// Runs the bundled property list through JSON so that it meets the same strict decoder as the
// remote value.
std::optional<AllAppMetaData> RemoteConfigManager::defaultCatalogue() const {
    auto path = ResourceBundle::shared().path(defaultsResource, "plist");
    if (!path) {
        return std::nullopt;
    }
    auto content = readFile(*path);
    if (!content) {
        logLine("REMOTE CONFIG: cannot read {}", path->string());
        return std::nullopt;
    }
    auto converted = propertyListDictionaryToJson(*content);
    if (!converted.json) {
        logLine("REMOTE CONFIG: {}: {}", path->string(), converted.error);
        return std::nullopt;
    }
    std::string error;
    return decodeAllAppMetaData(*converted.json, error);
}

void RemoteConfigManager::applyAds() {
    std::string error;
    auto decoded = decodeTavoAds(parseValue(environment_.service.value(adsKey)), error);
    if (!decoded) {
        logLine("REMOTE CONFIG: ads not decoded: {}", error);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        ads_ = std::move(*decoded);
    }
    environment_.notifications.post(notification::didLoadTavoAds);
}

void RemoteConfigManager::applyVideoTutorials() {
    std::string error;
    auto decoded =
        decodeVideoTutorials(parseValue(environment_.service.value(videoTutorialsKey)), error);
    if (!decoded) {
        logLine("REMOTE CONFIG: video tutorials not decoded: {}", error);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        videoTutorials_ = std::move(*decoded);
    }
    environment_.notifications.post(notification::didLoadVideoTutorialsData);
}

// The first match is kept as a copy and returned from then on, even after a new catalogue arrives.
// A miss is not remembered, so a call made before the catalogue is loaded can succeed later.
std::optional<AppMetaData> RemoteConfigManager::findCurrentApp() {
    std::lock_guard lock(mutex_);
    if (currentApp_) {
        return currentApp_;
    }
    std::string identifier = environment_.bundleIdentifier();
    if (identifier.empty()) {
        return std::nullopt;
    }
    auto found = std::find_if(apps_.begin(), apps_.end(), [&](const AppMetaData& app) {
        return app.hasIdentifier(identifier);
    });
    if (found == apps_.end()) {
        return std::nullopt;
    }
    currentApp_ = *found;
    return currentApp_;
}

// Lists the shown apps of one kind in catalogue order, leaving out the running app. An app that
// does not state isMultiApp counts as a single app. Without a bundle identifier the running app
// could not be recognised, so the list is empty.
std::vector<AppMetaData> RemoteConfigManager::menuApps(bool multiApps) const {
    std::string identifier = environment_.bundleIdentifier();
    std::vector<AppMetaData> listed;
    if (identifier.empty()) {
        return listed;
    }
    std::lock_guard lock(mutex_);
    for (const auto& app : apps_) {
        if (app.shouldShow && app.isMultiApp.value_or(false) == multiApps &&
            !app.hasIdentifier(identifier)) {
            listed.push_back(app);
        }
    }
    return listed;
}

std::vector<AppMetaData> RemoteConfigManager::singleAppsForMenu() const {
    return menuApps(false);
}

std::vector<AppMetaData> RemoteConfigManager::multiAppsForMenu() const {
    return menuApps(true);
}

// Links in the user's language come first and the English ones follow: with German links [a] and
// English links [b, c] the result is [a, b, c]. Duplicates are kept.
std::vector<std::string> RemoteConfigManager::videoTutorialUrls(std::string_view appKey) const {
    std::vector<std::string> links;
    if (appKey == noneAppKey) {
        return links;
    }
    std::lock_guard lock(mutex_);
    if (!videoTutorials_) {
        return links;
    }
    auto entry = videoTutorials_->find(std::string(appKey));
    if (entry == videoTutorials_->end()) {
        return links;
    }
    std::string language = supportedLanguageCode(environment_.languageCode());
    if (auto own = entry->second.find(language); own != entry->second.end()) {
        links = own->second;
    }
    // When the language is already English its links were taken above, and adding them again would
    // list each one twice.
    if (language != "en") {
        if (auto english = entry->second.find("en"); english != entry->second.end()) {
            links.insert(links.end(), english->second.begin(), english->second.end());
        }
    }
    return links;
}

std::vector<AppMetaData> RemoteConfigManager::apps() const {
    std::lock_guard lock(mutex_);
    return apps_;
}

TavoAds RemoteConfigManager::ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

// Absent until a tutorials value has decoded once, which tells "not loaded" apart from a loaded
// but empty set.
std::optional<VideoTutorials> RemoteConfigManager::videoTutorials() const {
    std::lock_guard lock(mutex_);
    return videoTutorials_;
}

// App schemes are judged by the catalogue of the moment, so before it is loaded only http and
// https links pass.
bool RemoteConfigManager::isOpenableLink(std::string_view link) const {
    std::lock_guard lock(mutex_);
    return isOpenableRemoteLink(link, apps_);
}

}  // namespace tavo
