#include "platform/Platform.hpp"

#include "platform/Log.hpp"
#include "platform/SqliteSettingsStore.hpp"

namespace tavo {

namespace {

// Swallows every event until a real logger is set.
class DiscardingEventLogger final : public EventLogger {
  public:
    void logEvent(std::string_view, const std::optional<nlohmann::json>&) override {}
};

// Stands in until a renderer is attached: nothing is shown and no link opens.
class HeadlessUiEffects final : public UiEffects {
  public:
    void presentAlert(Alert) override {}
    void showTransientNotice(TransientNotice) override {}
    bool canOpenUrl(const std::string&) const override { return false; }
    void openUrl(const std::string&) override {}
    void presentSheet(Sheet) override {}
    void dismissSheet(const std::string&, bool) override {}
    bool isSheetPresented(const std::string&) const override { return false; }
    void presentShareSheet(nlohmann::json) override {}
    void selectPage(int) override {}
    void openDrawer() override {}
    void closeDrawer() override {}
    void reload(const std::string&) override {}
    bool isDarkMode() const override { return false; }
};

}  // namespace

Platform& Platform::shared() {
    static Platform platform;
    return platform;
}

Platform::Platform() {
    settings_ = keep(std::make_unique<InMemorySettingsStore>());
    analytics_ = keep(std::make_unique<DiscardingEventLogger>());
    ui_ = keep(std::make_unique<HeadlessUiEffects>());
}

Platform::~Platform() {
    // Later layers may use earlier ones (the remote service writes to the settings).
    while (!layers_.empty()) {
        // Removes the newest layer first; the vector's own destructor promises no such order.
        layers_.pop_back();
    }
}

// Takes ownership and returns the plain pointer to use. The shared_ptr is made from the typed
// pointer, so it remembers how to destroy the layer even when stored as void.
template <typename T>
T* Platform::keep(std::unique_ptr<T> layer) {
    T* raw = layer.get();
    layers_.push_back(std::shared_ptr<T>(std::move(layer)));
    return raw;
}

void Platform::configure(const PlatformConfiguration& configuration) {
    auto file = configuration.dataFolder / SqliteSettingsStore::fileName;
    // Settings come first, because the remote service below is handed whatever settings() returns
    // at that moment.
    if (auto store = SqliteSettingsStore::open(file)) {
        setSettings(std::move(store));
    } else {
        logLine("PLATFORM: settings kept in memory, {} cannot be opened", file.string());
    }
    setAnalytics(std::make_unique<JsonLinesEventLogger>(configuration.dataFolder /
                                                        JsonLinesEventLogger::fileName));
    setRemoteConfig(
        std::make_unique<HttpRemoteConfigService>(settings(), configuration.remoteConfigUrl));
    bundleIdentifier_ = configuration.bundleIdentifier;
    internetCheckUrl_ = configuration.internetCheckUrl;
}

// Built on the first call unless setWeb supplied one before; no lock guards this step.
WebClient& Platform::web() {
    if (web_ == nullptr) {
        web_ = keep(std::make_unique<HttpWebClient>());
    }
    return *web_;
}

RemoteConfigService& Platform::remoteConfig() {
    if (remoteConfig_ == nullptr) {
        // Without an address the service exists but its fetches fail.
        remoteConfig_ = keep(std::make_unique<HttpRemoteConfigService>(settings(), std::nullopt));
    }
    return *remoteConfig_;
}

// The earlier store stays in the list, so a layer that was handed a reference to it still has a
// live object.
void Platform::setSettings(std::unique_ptr<SettingsStore> settings) {
    if (settings) {
        settings_ = keep(std::move(settings));
    }
}

void Platform::setAnalytics(std::unique_ptr<EventLogger> analytics) {
    if (analytics) {
        analytics_ = keep(std::move(analytics));
    }
}

void Platform::setUi(std::unique_ptr<UiEffects> ui) {
    if (ui) {
        ui_ = keep(std::move(ui));
    }
}

void Platform::setWeb(std::unique_ptr<WebClient> web) {
    if (web) {
        web_ = keep(std::move(web));
    }
}

void Platform::setRemoteConfig(std::unique_ptr<RemoteConfigService> remoteConfig) {
    if (remoteConfig) {
        remoteConfig_ = keep(std::move(remoteConfig));
    }
}

}  // namespace tavo
