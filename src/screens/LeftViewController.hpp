#pragma once

#include "platform/NotificationCenter.hpp"
#include "remote/AppMetaData.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class RemoteConfigManager;

// What the side menu's main rows ask of the app.
struct MenuActions {
    std::function<void()> showCalculator;  // a freshly built main screen, then close the menu
    std::function<void()> showHistory;     // the history list, then close the menu
    std::function<void()> showIntroduction;
    std::function<void()> showPrivacyNotice;
};

// The side menu: navigation rows, contact rows and the other apps of the family.
class LeftViewController : public std::enable_shared_from_this<LeftViewController> {
  public:
    static constexpr const char* screenName = "LeftViewController";
    static constexpr int backgroundTag = 102;
    static constexpr int headerTag = 103;
    static constexpr double headerHeight = 30;

    enum Section {
        mainSection = 0,
        contactSection = 1,
        multiAppsSection = 2,
        singleAppsSection = 3
    };

    LeftViewController(RemoteConfigManager& remoteConfig, MenuActions actions);

    std::vector<std::string> mainSectionRows;
    std::vector<std::string> contactSectionRows;
    std::vector<AppMetaData> multiApps;
    std::vector<AppMetaData> singleApps;
    int numberOfSections = 2;

    // Fills the rows and the apps; from then on the menu follows every catalogue load and the
    // app becoming active. Call it on an instance owned by a shared_ptr.
    void viewDidLoad();

    // 4 when there are multi apps and single apps, otherwise 2.
    int computeNumberOfSections();
    std::size_t numberOfRows(int section) const;
    // The header text of a section; none for the main section.
    std::optional<std::string> headerText(int section) const;
    std::string rowText(int section, std::size_t row) const;

    void didSelectRow(int section, std::size_t row);
    // Reloads the apps from the catalogue.
    void reloadApps();

    // {"sections": [{"header", "headerHeight", "rows": [text]}], "backgroundTag", ...}
    nlohmann::json state();
    // "didSelectRow" {"section", "row"}
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    void selectMainRow(std::size_t row);
    void selectContactRow(std::size_t row);
    void openAppLink(const AppMetaData& app);
    const std::vector<AppMetaData>* appsOf(int section) const;

    RemoteConfigManager& remoteConfig_;
    MenuActions actions_;
    ObserverRegistration menuObserver_;
    ObserverRegistration activeObserver_;
};

}  // namespace tavo
