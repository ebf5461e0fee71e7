#pragma once

#include "platform/NotificationCenter.hpp"
#include "platform/RemoteConfigService.hpp"
#include "remote/AppMetaData.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The language codes the family's content is written in; any other language reads as "en".
std::string supportedLanguageCode(std::string_view languageCode);

// The values delivered by remote configuration: the catalogue of the family's apps, the
// promotions and the tutorial video links. Fetch and activation complete on the service's
// thread, where the values are applied and the notifications posted; the values are guarded,
// so screens may read them from the main thread meanwhile.
class RemoteConfigManager {
  public:
    // Remote configuration keys.
    static constexpr const char* appsKey = "apps";
    static constexpr const char* adsKey = "ads";
    static constexpr const char* videoTutorialsKey = "videoTutorials";
    // The built-in catalogue used when the "apps" value does not decode.
    static constexpr const char* defaultsResource = "RemoteConfigDefaults";
    // Values fetched less than six hours ago are reused.
    static constexpr std::chrono::seconds fetchExpiration{21600};
    // The app key that has no videos.
    static constexpr std::string_view noneAppKey = "none";

    struct Environment {
        RemoteConfigService& service;
        NotificationCenter& notifications;
        // The running app's bundle identifier; empty when it has none.
        std::function<std::string()> bundleIdentifier;
        // The user's language code (may be empty).
        std::function<std::string()> languageCode;
    };

    // The process's manager over the platform's service, created on first use.
    static RemoteConfigManager& shared();

    explicit RemoteConfigManager(Environment environment);

    // Applies the values active in the service: apps, then ads, then video tutorials.
    void applyAll();
    // Fetches, activates on success and applies; see the class comment for the threads.
    void fetchRemoteConfig();

    void applyApps();
    void applyAds();
    void applyVideoTutorials();

    std::optional<AppMetaData> findCurrentApp();
    std::vector<AppMetaData> singleAppsForMenu() const;
    std::vector<AppMetaData> multiAppsForMenu() const;
    // The links for the user's language followed by the English ones.
    std::vector<std::string> videoTutorialUrls(std::string_view appKey) const;

    std::vector<AppMetaData> apps() const;
    TavoAds ads() const;
    std::optional<VideoTutorials> videoTutorials() const;

    // Whether a link from remote data may be opened (see isOpenableRemoteLink).
    bool isOpenableLink(std::string_view link) const;

  private:
    std::optional<AllAppMetaData> defaultCatalogue() const;
    std::vector<AppMetaData> menuApps(bool multiApps) const;

    Environment environment_;
    mutable std::mutex mutex_;
    std::optional<AppMetaData> currentApp_;
    std::vector<AppMetaData> apps_;
    TavoAds ads_;
    std::optional<VideoTutorials> videoTutorials_;
};

}  // namespace tavo
