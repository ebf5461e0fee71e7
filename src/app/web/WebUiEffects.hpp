#pragma once

#include "platform/UiEffects.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The screen effects of the web app: every call becomes part of the state the page draws.
// Alerts keep their handlers here until the page taps one of their buttons. Used on the UI
// thread only, like the view models that call it.
class WebUiEffects final : public UiEffects {
  public:
    using Clock = std::chrono::steady_clock;
    // Schemes the browser can be asked to open; links from remote data are checked again
    // by the screens against the catalogue before they get here.
    static bool isOpenableScheme(std::string_view url);

    explicit WebUiEffects(std::function<Clock::time_point()> now = Clock::now);

    void presentAlert(Alert alert) override;
    void showTransientNotice(TransientNotice notice) override;
    bool canOpenUrl(const std::string& url) const override;
    void openUrl(const std::string& url) override;
    void presentSheet(Sheet sheet) override;
    void dismissSheet(const std::string& identifier, bool animated) override;
    bool isSheetPresented(const std::string& identifier) const override;
    void presentShareSheet(nlohmann::json content) override;
    void selectPage(int page) override;
    void openDrawer() override;
    void closeDrawer() override;
    void reload(const std::string& screen) override;
    bool isDarkMode() const override { return darkMode_; }

    // {"alerts", "notices", "sheets", "share", "openUrls", "selectedPage", "drawerOpen",
    // "reloads", "darkMode"}; notices past their time are left out.
    nlohmann::json state();

    // The page's answers, run on the UI thread: "tapAlert" {id, index}, "dismissNotice" {id},
    // "shareDone" {id}, "urlOpened" {id}, "appearance" {dark}. False when the action is
    // unknown or names nothing that is shown.
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    struct ShownAlert {
        std::uint64_t id;
        Alert alert;
    };
    struct ShownNotice {
        std::uint64_t id;
        TransientNotice notice;
        Clock::time_point until;
    };
    struct Pending {
        std::uint64_t id;
        nlohmann::json value;
    };

    bool tapAlert(std::uint64_t id, std::size_t index);
    static bool removeById(std::vector<Pending>& items, std::uint64_t id);

    std::function<Clock::time_point()> now_;
    std::uint64_t nextId_ = 1;
    std::vector<ShownAlert> alerts_;
    std::vector<ShownNotice> notices_;
    std::vector<Sheet> sheets_;
    std::vector<Pending> shares_;
    std::vector<Pending> urls_;
    std::optional<int> selectedPage_;
    std::uint64_t pageSelections_ = 0;
    bool drawerOpen_ = false;
    std::map<std::string, std::uint64_t, std::less<>> reloads_;
    bool darkMode_ = false;
};

}  // namespace tavo
