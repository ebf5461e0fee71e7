/*
 * Puts a toolbar over either a pair of pages or a history list and passes appearance events down
 * to whichever is current. AppToolbarController treats a set history_ as the current content and
 * otherwise forwards to the tab bar, which forwards to the selected page. Owning links run
 * downwards as shared pointers, while the links back up are raw pointers that constructors set and
 * destructors clear. State is reported as JSON, and actions arrive by name, with false for a
 * refused one.
 */
#include "screens/AppToolbarController.hpp"

#include "core/LocalizedString.hpp"
#include "engagement/AnalyticsManager.hpp"
#include "history/HistoryTableViewController.hpp"
#include "platform/Platform.hpp"
#include "screens/CalculateViewController.hpp"
#include "screens/LeftViewController.hpp"
#include "screens/ScreenJson.hpp"
#include "screens/SolutionViewController.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

AppPageTabBarController::AppPageTabBarController(std::shared_ptr<CalculateViewController> input,
                                                 std::shared_ptr<SolutionViewController> solution)
    : input_(std::move(input)), solution_(std::move(solution)) {
    // The back links are set before viewDidLoad, so a page can reach the tab bar while it loads.
    // The toolbar link is not there yet, as the toolbar's constructor sets it later. The solution
    // is loaded first, so it is ready when the input page loads.
    input_->pageTabBarController = this;
    if (solution_) {
        solution_->pageTabBarController = this;
        solution_->viewDidLoad();
    }
    input_->viewDidLoad();
}

AppPageTabBarController::~AppPageTabBarController() {
    // The pages may have other owners and outlive this object, so the raw links to it must be
    // cleared.
    input_->pageTabBarController = nullptr;
    if (solution_) {
        solution_->pageTabBarController = nullptr;
    }
}

void AppPageTabBarController::setToolbar(AppToolbarController* toolbar) {
    input_->toolbarController = toolbar;
    if (solution_) {
        solution_->toolbarController = toolbar;
    }
}

void AppPageTabBarController::pageWillAppear(int index) {
    if (index == 0) {
        input_->viewWillAppear();
    } else if (solution_) {
        solution_->refreshOnAppear();
    }
}

void AppPageTabBarController::pageDidAppear(int index) {
    if (index == 0) {
        input_->viewDidAppear();
    } else if (solution_) {
        solution_->viewDidAppear();
    }
}

void AppPageTabBarController::pageWillDisappear(int index) {
    if (index == 0) {
        input_->viewWillDisappear();
    } else if (solution_) {
        solution_->viewWillDisappear();
    }
}

// Index 0 is the input page and 1 the solution, accepted only when there is one. The UI is told
// even if the page is already selected, but appearance events need a real change on a visible bar:
// going from 0 to 1, the input page gets viewWillDisappear, then the solution gets refreshOnAppear
// and viewDidAppear. On a hidden bar just the index changes, and the next viewWillAppear reaches
// the new page.
void AppPageTabBarController::selectPage(int index) {
    if (index != 0 && (index != 1 || !solution_)) {
        return;
    }
    Platform::shared().ui().selectPage(index);
    if (index == selectedIndex_) {
        return;
    }
    int previous = selectedIndex_;
    selectedIndex_ = index;
    if (visible_) {
        pageWillDisappear(previous);
        pageWillAppear(index);
        pageDidAppear(index);
    }
}

void AppPageTabBarController::viewWillAppear() {
    visible_ = true;
    pageWillAppear(selectedIndex_);
}

void AppPageTabBarController::viewDidAppear() {
    pageDidAppear(selectedIndex_);
}

void AppPageTabBarController::viewWillDisappear() {
    // The flag keeps a page from being told twice when the bar is already hidden.
    if (visible_) {
        pageWillDisappear(selectedIndex_);
    }
    visible_ = false;
}

nlohmann::json AppPageTabBarController::state() const {
    nlohmann::json tabs = nlohmann::json::array();
    tabs.push_back({{"title", LocalizedString("Input")},
                    {"enabled", true},
                    {"titleColor", colorJson(Color::named(SystemColor::white, 0.9))}});
    nlohmann::json solution = nullptr;
    if (solution_) {
        const SolutionTabItem& item = solution_->tabItem();
        tabs.push_back({{"title", item.title},
                        {"enabled", item.enabled},
                        {"titleColor", colorJson(item.titleColor)}});
        solution = solution_->state();
    }
    return {{"selectedIndex", selectedIndex_},
            {"tabBarBackgroundTag", tabBarBackgroundTag},
            {"tabs", std::move(tabs)},
            {"input", input_->state()},
            {"solution", std::move(solution)}};
}

bool AppPageTabBarController::handleAction(std::string_view action, const nlohmann::json& args) {
    if (action != "selectPage") {
        return false;
    }
    auto index = integerArgument(args, "index");
    if (!index || (*index != 0 && *index != 1)) {
        return false;
    }
    // A disabled tab cannot be chosen.
    if (*index == 1 && solution_ && !solution_->tabItem().enabled) {
        return false;
    }
    // selectPage does not test whether the tab is enabled, so that rule holds for requests that
    // come through here and not for direct calls.
    selectPage(static_cast<int>(*index));
    return true;
}

AppToolbarController::AppToolbarController(std::shared_ptr<AppPageTabBarController> pages)
    : pages_(std::move(pages)) {
    pages_->setToolbar(this);
}

AppToolbarController::~AppToolbarController() {
    pages_->setToolbar(nullptr);
}

// The tap is counted even when it has no effect. isCalculating belongs to the class and not to one
// screen, so a calculation blocks the menu button of other main screens too. openMenu is null once
// the drawer has replaced this content.
void AppToolbarController::handleMenuButton() {
    analytics::tappedMenuButton();
    if (CalculateViewController::isCalculating) {
        return;
    }
    if (openMenu) {
        openMenu();
    }
}

bool AppToolbarController::tapButton(std::string_view identifier) {
    for (const auto& button : rightButtons) {
        if (button.identifier == identifier) {
            // The action may replace the buttons, so it runs from a copy.
            auto action = button.action;
            if (action) {
                action();
            }
            return true;
        }
    }
    return false;
}

// The content on display is told that it goes before history_ is replaced, because the two calls
// after the assignment pick their receiver by history_. A null argument brings the pages back.
void AppToolbarController::showHistory(std::shared_ptr<HistoryTableViewController> history) {
    if (history_) {
        history_->viewWillDisappear();
    } else {
        pages_->viewWillDisappear();
    }
    history_ = std::move(history);
    viewWillAppear();
    viewDidAppear();
}

void AppToolbarController::viewWillAppear() {
    if (history_) {
        history_->viewWillAppear();
        // Read after the list's viewWillAppear, so whatever it prepares there is included.
        title = history_->toolbarTitle();
        rightButtons = history_->toolbarButtons();
    } else {
        pages_->viewWillAppear();
    }
}

void AppToolbarController::viewDidAppear() {
    if (!history_) {
        pages_->viewDidAppear();
    }
}

void AppToolbarController::viewWillDisappear() {
    if (history_) {
        history_->viewWillDisappear();
    } else {
        pages_->viewWillDisappear();
    }
}

nlohmann::json AppToolbarController::state() const {
    nlohmann::json out = {{"title", title},
                          {"titleFont", BasicToolbarStyle::titleFont},
                          {"titleFontSize", BasicToolbarStyle::titleFontSize},
                          {"backgroundTag", BasicToolbarStyle::backgroundTag},
                          {"statusBarTag", statusBarTag},
                          {"menuButton", {{"identifier", menuButtonIdentifier}, {"icon", "menu"}}},
                          {"buttons", toJson(rightButtons)},
                          {"content", history_ ? "history" : "pages"}};
    // Exactly one of the two keys is present, the one that "content" names.
    if (history_) {
        out["history"] = history_->state();
    } else {
        out["pages"] = pages_->state();
    }
    return out;
}

bool AppToolbarController::handleAction(std::string_view action, const nlohmann::json& args) {
    if (action == "menuButton") {
        handleMenuButton();
        return true;
    }
    if (action == "tapButton") {
        auto identifier = stringArgument(args, "identifier");
        return identifier && tapButton(*identifier);
    }
    return false;
}

MenuToolbarController::MenuToolbarController(std::shared_ptr<LeftViewController> menu)
    : menu_(std::move(menu)) {}

std::string MenuToolbarController::titleText() {
    // The app's name is the text of the key that "Arbitrary Triangle" translates to.
    return "  " + LocalizedString(LocalizedString("Arbitrary Triangle")) + "  ";
}

nlohmann::json MenuToolbarController::state() const {
    return {{"title", titleText()},
            {"height", height},
            {"backgroundTag", backgroundTag},
            {"statusBarHidden", true},
            {"menu", menu_->state()}};
}

// Nothing is cached: each call builds new screens. The returned toolbar owns the pages object,
// which owns both screens, so the caller's pointer keeps the whole set alive.
std::shared_ptr<AppToolbarController> makeMainScreen(const ScreenEnvironment& environment) {
    auto input = std::make_shared<CalculateViewController>(environment);
    auto solution = std::make_shared<SolutionViewController>(environment);
    auto pages = std::make_shared<AppPageTabBarController>(std::move(input), std::move(solution));
    return std::make_shared<AppToolbarController>(std::move(pages));
}

}  // namespace tavo
