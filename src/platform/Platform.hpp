#pragma once

#include "platform/EventLogger.hpp"
#include "platform/RemoteConfigService.hpp"
#include "platform/SettingsStore.hpp"
#include "platform/UiEffects.hpp"
#include "platform/WebClient.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// How the app sets up its platform layers at start-up.
struct PlatformConfiguration {
    // Where the settings file and the analytics log live (defaultAppDataFolder() unless the
    // command line names another).
    std::filesystem::path dataFolder = defaultAppDataFolder();
    // The http(s) address of the remote configuration document; none means every fetch fails.
    std::optional<std::string> remoteConfigUrl;
    // The identifier by which the app finds itself in the catalogue of the family's apps.
    std::string bundleIdentifier = "app.tavo.ArbitraryTriangle";
    // The page the internet check requests; any HTTP answer means online.
    std::string internetCheckUrl = "https://example.com/";
};

// The process's platform layers, one of each. Until the app configures them the settings
// live in memory, events and screen effects go nowhere and remote fetches fail. A layer that
// is replaced stays alive for the process, so references taken earlier remain valid.
class Platform {
  public:
    static Platform& shared();

    // Opens the settings file (in memory when it cannot be opened), the analytics log and the
    // remote configuration service; call once at start-up, before the first shared manager.
    // Layers replaced are kept alive; every setter ignores an empty pointer.
    void configure(const PlatformConfiguration& configuration);

    SettingsStore& settings() { return *settings_; }
    EventLogger& analytics() { return *analytics_; }
    UiEffects& ui() { return *ui_; }
    WebClient& web();
    RemoteConfigService& remoteConfig();

    const std::string& bundleIdentifier() const { return bundleIdentifier_; }
    const std::string& internetCheckUrl() const { return internetCheckUrl_; }

    void setSettings(std::unique_ptr<SettingsStore> settings);
    void setAnalytics(std::unique_ptr<EventLogger> analytics);
    void setUi(std::unique_ptr<UiEffects> ui);
    void setWeb(std::unique_ptr<WebClient> web);
    void setRemoteConfig(std::unique_ptr<RemoteConfigService> remoteConfig);
    void setBundleIdentifier(std::string identifier) { bundleIdentifier_ = std::move(identifier); }
    void setInternetCheckUrl(std::string url) { internetCheckUrl_ = std::move(url); }

    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

  private:
    Platform();

    template <typename T>
    T* keep(std::unique_ptr<T> layer);

    std::vector<std::shared_ptr<void>> layers_;
    SettingsStore* settings_ = nullptr;
    EventLogger* analytics_ = nullptr;
    UiEffects* ui_ = nullptr;
    WebClient* web_ = nullptr;
    RemoteConfigService* remoteConfig_ = nullptr;
    std::string bundleIdentifier_ = PlatformConfiguration().bundleIdentifier;
    std::string internetCheckUrl_ = PlatformConfiguration().internetCheckUrl;
};

}  // namespace tavo
