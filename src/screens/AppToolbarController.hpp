#pragma once

#include "screens/ToolbarButton.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class AppToolbarController;
class CalculateViewController;
class HistoryTableViewController;
class LeftViewController;
class SolutionViewController;
struct ScreenEnvironment;

// The look all toolbars share.
struct BasicToolbarStyle {
    static constexpr int backgroundTag = 102;
    static constexpr const char* titleFont = "Avenir-Heavy";
    static constexpr double titleFontSize = 20;
    static constexpr double depth = 0;
};

// The two-page container of the main screen: the input page (0) and the solution page (1).
class AppPageTabBarController {
  public:
    static constexpr int tabBarBackgroundTag = 103;

    AppPageTabBarController(std::shared_ptr<CalculateViewController> input,
                            std::shared_ptr<SolutionViewController> solution);
    ~AppPageTabBarController();
    AppPageTabBarController(const AppPageTabBarController&) = delete;
    AppPageTabBarController& operator=(const AppPageTabBarController&) = delete;

    CalculateViewController& calculateViewController() { return *input_; }
    // Page 1 when it is a solution screen.
    SolutionViewController* solutionViewController() { return solution_.get(); }

    int selectedIndex() const { return selectedIndex_; }
    // Shows page 0 or 1; the page left and the page shown get their screen events.
    void selectPage(int index);

    void setToolbar(AppToolbarController* toolbar);

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    // {"selectedIndex", "tabs": [{"title", "enabled", "titleColor"}], "input", "solution"}
    nlohmann::json state() const;
    // "selectPage" {"index"}
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    void pageWillAppear(int index);
    void pageDidAppear(int index);
    void pageWillDisappear(int index);

    std::shared_ptr<CalculateViewController> input_;
    std::shared_ptr<SolutionViewController> solution_;
    int selectedIndex_ = 0;
    bool visible_ = false;
};

// The toolbar over the main content; shows the paged main screen or the history list. The
// screen inside sets the title and the buttons.
class AppToolbarController {
  public:
    static constexpr int statusBarTag = 101;
    static constexpr const char* menuButtonIdentifier = "menuButton";

    explicit AppToolbarController(std::shared_ptr<AppPageTabBarController> pages);
    ~AppToolbarController();
    AppToolbarController(const AppToolbarController&) = delete;
    AppToolbarController& operator=(const AppToolbarController&) = delete;

    std::string title;
    std::vector<ToolbarButton> rightButtons;
    // Opens the side menu; set by the drawer.
    std::function<void()> openMenu;

    // Logs the tap; opens the side menu unless a calculation is running.
    void handleMenuButton();
    // Runs the toolbar button with `identifier`; false when there is none.
    bool tapButton(std::string_view identifier);

    // Puts the history list in place of the paged main screen.
    void showHistory(std::shared_ptr<HistoryTableViewController> history);

    AppPageTabBarController* pageTabBarController() { return history_ ? nullptr : pages_.get(); }
    HistoryTableViewController* historyTableViewController() { return history_.get(); }

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    // {"title", "buttons", "menuButton", "content": "pages"|"history", "pages"|"history"}
    nlohmann::json state() const;
    // "menuButton", "tapButton" {"identifier"}; other actions go to the content.
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    std::shared_ptr<AppPageTabBarController> pages_;
    std::shared_ptr<HistoryTableViewController> history_;
};

// The toolbar over the side menu, titled with the app's name.
class MenuToolbarController {
  public:
    static constexpr double height = 90;
    static constexpr int backgroundTag = 101;

    explicit MenuToolbarController(std::shared_ptr<LeftViewController> menu);

    LeftViewController& leftViewController() { return *menu_; }

    // Two spaces, the app's name, two spaces.
    static std::string titleText();

    // {"title", "height", "statusBarHidden", "menu"}
    nlohmann::json state() const;

  private:
    std::shared_ptr<LeftViewController> menu_;
};

// A freshly built main screen: new input and solution screens in a new page container
// (page 0 selected) inside a new toolbar container.
std::shared_ptr<AppToolbarController> makeMainScreen(const ScreenEnvironment& environment);

}  // namespace tavo
