#pragma once

#include "platform/UiEffects.hpp"

#include <set>
#include <string>
#include <vector>

namespace tavo {

// Keeps every call for tests to look at; alerts can be answered by tapping their actions.
class RecordingUiEffects final : public UiEffects {
  public:
    struct Call {
        std::string kind;  // "alert", "notice", "openUrl", "sheet", "dismiss", "share", ...
        std::string detail;
    };

    void presentAlert(Alert alert) override;
    void showTransientNotice(TransientNotice notice) override;
    bool canOpenUrl(const std::string& url) const override;
    void openUrl(const std::string& url) override;
    void presentSheet(Sheet sheet) override;
    void dismissSheet(const std::string& identifier, bool animated) override;
    // The last of "sheet" and "dismiss" for the identifier decides.
    bool isSheetPresented(const std::string& identifier) const override;
    void presentShareSheet(nlohmann::json content) override;
    void selectPage(int page) override;
    void openDrawer() override;
    void closeDrawer() override;
    void reload(const std::string& screen) override;
    bool isDarkMode() const override { return darkMode; }

    // Runs the handler of the action titled `title` of the alert at `index` and takes the
    // alert off the screen; false when there is no such alert or action.
    bool tapAlertAction(std::size_t index, const std::string& title);

    // The kinds of the calls in order, joined by spaces: a compact way to assert a sequence.
    std::string kinds() const;

    bool darkMode = false;
    // Schemes the fake platform can open; every other link cannot be opened.
    std::set<std::string> openableSchemes = {"http", "https"};

    std::vector<Call> calls;
    std::vector<Alert> alerts;
    std::vector<TransientNotice> notices;
    std::vector<Sheet> sheets;
    std::vector<std::string> openedUrls;
};

}  // namespace tavo
