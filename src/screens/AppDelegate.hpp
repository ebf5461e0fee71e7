#pragma once

#include "platform/Platform.hpp"
#include "screens/ScreenEnvironment.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

class AppNavigationDrawerController;
class AppPageTabBarController;
class AppToolbarController;
class CalculateViewController;
class LeftViewController;
class SolutionViewController;

// Starts the app and holds its screens together: the drawer with the side menu and the main
// content, the window, the introduction pages and the privacy notice.
class AppDelegate {
  public:
    static constexpr const char* firstAppStartKey = "firstAppStartAt";
    static constexpr const char* privacyAcceptedKey = "isDsgvoAccepted";

    explicit AppDelegate(ScreenEnvironment environment = ScreenEnvironment::shared());
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The start-up sequence. With a configuration the platform layers are set up first (the
    // settings store is one of them); without one the layers in place are used.
    bool didFinishLaunching(const std::optional<PlatformConfiguration>& configuration = {});
    // Fetches remote configuration and tells the screens.
    void applicationDidBecomeActive();

    // The screens owned since start-up, each created on first use.
    std::shared_ptr<CalculateViewController> calculateViewController();
    std::shared_ptr<SolutionViewController> solutionViewController();
    std::shared_ptr<LeftViewController> leftViewController();
    std::shared_ptr<AppPageTabBarController> pageTabBarController();
    std::shared_ptr<AppToolbarController> appToolbarController();

    // Absent before start-up.
    AppNavigationDrawerController* drawer() { return drawer_.get(); }
    bool isWindowKeyAndVisible() const { return windowVisible_; }

    // Shows a freshly built main screen and closes the menu.
    void showFreshMainScreen();
    // Shows the history list in the current main content and closes the menu.
    void showHistory();
    // The privacy notice, scheduled on the main queue; accepting runs `followUp`.
    static void showPrivacyNotice(const std::string& presenter,
                                  std::function<void()> followUp = {});

    // {"window": {"keyAndVisible"}, "theme": {"101": "#rrggbb", ...}, "drawer": ...}
    nlohmann::json state();
    // The theme colours by tag in the current appearance, for the page's bars and menu.
    static nlohmann::json themeColors();
    // Runs `action` on the screen named `target` as it is shown now: "app", "drawer",
    // "toolbar", "pages", "calculate", "solution", "history", "menu", "manual",
    // "introduction", "rating". False when the target or the action is unknown.
    bool dispatch(std::string_view target, std::string_view action, const nlohmann::json& args);

  private:
    ScreenEnvironment environment_;
    std::shared_ptr<CalculateViewController> calculateViewController_;
    std::shared_ptr<SolutionViewController> solutionViewController_;
    std::shared_ptr<LeftViewController> leftViewController_;
    std::shared_ptr<AppPageTabBarController> pageTabBarController_;
    std::shared_ptr<AppToolbarController> appToolbarController_;
    std::unique_ptr<AppNavigationDrawerController> drawer_;
    bool windowVisible_ = false;
};

}  // namespace tavo
