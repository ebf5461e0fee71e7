#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string_view>

namespace tavo {

class AppToolbarController;
class MenuToolbarController;

// The window's root: the main content with a side menu that slides in from the left. It is
// its own delegate and ignores every drawer event.
class AppNavigationDrawerController {
  public:
    static constexpr const char* screenName = "AppNavigationDrawerController";

    AppNavigationDrawerController(std::shared_ptr<AppToolbarController> mainContent,
                                  std::shared_ptr<MenuToolbarController> leftView);

    AppToolbarController& rootViewController() { return *main_; }
    MenuToolbarController& leftViewController() { return *left_; }
    bool isLeftViewOpened() const { return leftViewOpened_; }

    void openLeftView();
    void closeLeftView();

    // Makes `content` the main content; `completion` runs when the switch is done. The
    // content replaced stays alive until the next switch, so an action of it that asked for
    // the switch can finish.
    void transition(std::shared_ptr<AppToolbarController> content,
                    std::function<void()> completion);

    // The main content appears for the first time.
    void viewDidAppear();

    // {"leftViewOpened", "main", "left"}
    nlohmann::json state();
    // "openLeftView", "closeLeftView"
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    void connect();

    std::shared_ptr<AppToolbarController> main_;
    std::shared_ptr<AppToolbarController> retired_;
    std::shared_ptr<MenuToolbarController> left_;
    bool leftViewOpened_ = false;
};

}  // namespace tavo
