/*
 * Switches the main content and tracks whether the side menu is open, telling the platform's UI
 * when that changes. The main content reaches back through its openMenu callback, which connect
 * installs on construction and after each switch. The owner calls viewDidAppear for the first
 * content; transition sends the appearance events for later ones itself.
 */
#include "screens/AppNavigationDrawerController.hpp"

#include "platform/Platform.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/LeftViewController.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

AppNavigationDrawerController::AppNavigationDrawerController(
    std::shared_ptr<AppToolbarController> mainContent,
    std::shared_ptr<MenuToolbarController> leftView)
    : main_(std::move(mainContent)), left_(std::move(leftView)) {
    connect();
}

void AppNavigationDrawerController::connect() {
    main_->openMenu = [this] { openLeftView(); };
}

void AppNavigationDrawerController::viewDidAppear() {
    main_->viewWillAppear();
    main_->viewDidAppear();
}

void AppNavigationDrawerController::openLeftView() {
    // A repeated request stops here, so the UI is called only on a change.
    if (leftViewOpened_) {
        return;
    }
    leftViewOpened_ = true;
    Platform::shared().ui().openDrawer();
}

void AppNavigationDrawerController::closeLeftView() {
    if (!leftViewOpened_) {
        return;
    }
    leftViewOpened_ = false;
    Platform::shared().ui().closeDrawer();
}

void AppNavigationDrawerController::transition(std::shared_ptr<AppToolbarController> content,
                                               std::function<void()> completion) {
    if (!content) {
        return;
    }
    main_->viewWillDisappear();
    // The old content must lose its way to the menu while main_ still points at it, since the move
    // below empties main_.
    main_->openMenu = nullptr;
    // This also lets go of the content kept from the switch before.
    retired_ = std::move(main_);
    main_ = std::move(content);
    connect();
    main_->viewWillAppear();
    main_->viewDidAppear();
    if (completion) {
        completion();
    }
}

nlohmann::json AppNavigationDrawerController::state() {
    return {
        {"leftViewOpened", leftViewOpened_}, {"main", main_->state()}, {"left", left_->state()}};
}

bool AppNavigationDrawerController::handleAction(std::string_view action, const nlohmann::json&) {
    if (action == "openLeftView") {
        openLeftView();
    } else if (action == "closeLeftView") {
        closeLeftView();
    } else {
        return false;
    }
    return true;
}

}  // namespace tavo
