#pragma once

#include "core/LocalizedString.hpp"
#include "core/TavoStringOutput.hpp"
#include "engagement/RatingViewController.hpp"
#include "history/CalcManager.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "platform/EventLogger.hpp"
#include "platform/MainQueue.hpp"
#include "platform/Platform.hpp"
#include "platform/RecordingUiEffects.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "platform/SqliteSettingsStore.hpp"
#include "remote/RemoteConfigManager.hpp"
#include "screens/CalculateViewController.hpp"
#include "screens/ScreenEnvironment.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavo::testing {

// Remote values set by the test; fetches succeed at once on the calling thread.
class ScriptedRemoteConfig final : public RemoteConfigService {
  public:
    void setMinimumFetchInterval(std::chrono::seconds) override {}
    void fetch(std::chrono::seconds, FetchCompletion completion) override {
        ++fetches;
        completion(RemoteConfigFetchStatus::success, std::nullopt);
    }
    void activate(ActivateCompletion completion) override {
        active = fetched;
        completion(true, std::nullopt);
    }
    std::string value(std::string_view key) const override {
        auto found = active.find(std::string(key));
        return found != active.end() ? found->second : std::string();
    }

    std::map<std::string, std::string> active;
    std::map<std::string, std::string> fetched;
    int fetches = 0;
};

// The screens over a real SQLite settings file in a temp folder, recording UI effects and
// events, a scripted remote configuration and a history store of the test's own.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainQueue::shared().drain();
        Localization::shared().setLanguage("en");
        CalculateViewController::isCalculating = false;
        TavoFormulaUnit::shared().selectUnit("m");
        TavoStringOutput::shared().reset();
        TavoMathOperation::shared().withFraction = false;
        auto ui = std::make_unique<RecordingUiEffects>();
        auto events = std::make_unique<RecordingEventLogger>();
        ui_ = ui.get();
        events_ = events.get();
        Platform& platform = Platform::shared();
        platform.setUi(std::move(ui));
        platform.setAnalytics(std::move(events));
        platform.setBundleIdentifier("app.tavo.ArbitraryTriangle");
        openStore();
    }

    void TearDown() override {
        MainQueue::shared().drain();
        Platform::shared().setInternetCheckUrl(PlatformConfiguration().internetCheckUrl);
        CalculateViewController::isCalculating = false;
        TavoFormulaUnit::shared().selectUnit("m");
    }

    // Opens the settings file again, as a restarted app does, with new services over it.
    void openStore() {
        rating_.reset();
        remote_.reset();
        calcManager_.reset();
        auto store = SqliteSettingsStore::open(folder_.path() / "settings.sqlite");
        ASSERT_TRUE(store);
        settings_ = store.get();
        Platform::shared().setSettings(std::move(store));
        calcManager_ = std::make_unique<CalcManager>(*settings_);
        remote_ = std::make_unique<RemoteConfigManager>(RemoteConfigManager::Environment{
            service_, NotificationCenter::shared(), [] { return "app.tavo.ArbitraryTriangle"; },
            [] { return "en"; }});
        rating_ = std::make_unique<RatingViewController>(*remote_);
    }

    ScreenEnvironment environment() { return {*calcManager_, *remote_, *rating_}; }

    RecordingUiEffects& ui() { return *ui_; }
    RecordingEventLogger& events() { return *events_; }
    SettingsStore& settings() { return *settings_; }
    CalcManager& history() { return *calcManager_; }

    // The names of the events logged since the last call.
    std::vector<std::string> newEvents() {
        auto all = events_->events();
        std::vector<std::string> names;
        for (std::size_t index = seenEvents_; index < all.size(); ++index) {
            names.push_back(all[index].name);
        }
        seenEvents_ = all.size();
        return names;
    }

    TempFolder folder_;
    ScriptedRemoteConfig service_;

  private:
    RecordingUiEffects* ui_ = nullptr;
    RecordingEventLogger* events_ = nullptr;
    SettingsStore* settings_ = nullptr;
    std::unique_ptr<CalcManager> calcManager_;
    std::unique_ptr<RemoteConfigManager> remote_;
    std::unique_ptr<RatingViewController> rating_;
    std::size_t seenEvents_ = 0;
};

// Types `text` into the field of `key` with the keypad, one character at a time.
inline void typeInto(CalculateViewController& screen, const std::string& key,
                     const std::string& text) {
    ASSERT_TRUE(screen.textFieldShouldBeginEditing(key));
    for (std::size_t index = 0; index < text.size();) {
        std::size_t length = 1;
        auto lead = static_cast<unsigned char>(text[index]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        screen.tappedKeypadButtonWithValue(text.substr(index, length));
        index += length;
    }
}

// The row of `key` as last reloaded; fails the test when it is not shown.
inline ValueInputRow rowOf(const CalculateViewController& screen, const std::string& key) {
    for (const auto& row : screen.rows()) {
        if (row.key == key) {
            return row;
        }
    }
    ADD_FAILURE() << "no row " << key;
    return {};
}

}  // namespace tavo::testing
