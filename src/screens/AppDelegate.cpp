/*
 * Starts the app, builds its screens and routes actions by name to the screen now displayed. The
 * accessors create the start-up screens on first use and pull each other in: the toolbar asks for
 * the pages, which ask for the input and solution screens. didFinishLaunching hands that chain and
 * the side menu to drawer_, which is null until then, so before start-up the switching methods do
 * nothing. Later main screens belong to the drawer and not to the cached members, so dispatch and
 * state go through the drawer.
 */
#include "screens/AppDelegate.hpp"

#include "core/LocalizedString.hpp"
#include "engagement/OnboardingManager.hpp"
#include "engagement/RatingViewController.hpp"
#include "history/CalcManager.hpp"
#include "history/HistoryTableViewController.hpp"
#include "platform/MainQueue.hpp"
#include "remote/RemoteConfigManager.hpp"
#include "screens/AppNavigationDrawerController.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/CalculateViewController.hpp"
#include "screens/ColorManager.hpp"
#include "screens/LeftViewController.hpp"
#include "screens/ManualViewController.hpp"
#include "screens/ScreenJson.hpp"
#include "screens/SolutionViewController.hpp"

#include <nlohmann/json.hpp>

#include <chrono>

namespace tavo {

AppDelegate::AppDelegate(ScreenEnvironment environment) : environment_(environment) {}

AppDelegate::~AppDelegate() = default;

std::shared_ptr<CalculateViewController> AppDelegate::calculateViewController() {
    if (!calculateViewController_) {
        calculateViewController_ = std::make_shared<CalculateViewController>(environment_);
    }
    return calculateViewController_;
}

std::shared_ptr<SolutionViewController> AppDelegate::solutionViewController() {
    if (!solutionViewController_) {
        solutionViewController_ = std::make_shared<SolutionViewController>(environment_);
    }
    return solutionViewController_;
}

std::shared_ptr<LeftViewController> AppDelegate::leftViewController() {
    if (!leftViewController_) {
        MenuActions actions;
        // The callbacks capture this, so the menu must not run an action after the delegate is
        // destroyed.
        actions.showCalculator = [this] { showFreshMainScreen(); };
        actions.showHistory = [this] { showHistory(); };
        actions.showIntroduction = [] {
            OnboardingManager::showAppIntroduction(LeftViewController::screenName, true);
        };
        actions.showPrivacyNotice = [] { showPrivacyNotice(LeftViewController::screenName); };
        leftViewController_ =
            std::make_shared<LeftViewController>(environment_.remoteConfig, std::move(actions));
        // The drawer forwards appearance events to the main content and not to the menu, so the
        // menu is loaded here, once, on creation.
        leftViewController_->viewDidLoad();
    }
    return leftViewController_;
}

std::shared_ptr<AppPageTabBarController> AppDelegate::pageTabBarController() {
    if (!pageTabBarController_) {
        pageTabBarController_ = std::make_shared<AppPageTabBarController>(calculateViewController(),
                                                                          solutionViewController());
    }
    return pageTabBarController_;
}

std::shared_ptr<AppToolbarController> AppDelegate::appToolbarController() {
    if (!appToolbarController_) {
        appToolbarController_ = std::make_shared<AppToolbarController>(pageTabBarController());
    }
    return appToolbarController_;
}

bool AppDelegate::didFinishLaunching(const std::optional<PlatformConfiguration>& configuration) {
    Platform& platform = Platform::shared();
    if (configuration) {
        platform.configure(*configuration);
    }
    SettingsStore& settings = platform.settings();
    // Installed ahead of the first write below, so a failure to save the start date is reported
    // too.
    settings.setWriteFailureHandler([](std::string_view, std::string_view) {
        // Writes come from the UI thread and from the remote configuration's thread.
        MainQueue::shared().async([] {
            TransientNotice notice;
            notice.text = LocalizedString("settingsWriteFailed");
            Platform::shared().ui().showTransientNotice(std::move(notice));
        });
    });
    // Written only while absent, so later launches keep the date of the first one.
    if (!settings.dateValue(firstAppStartKey)) {
        settings.setValue(firstAppStartKey, PropertyDate(std::chrono::system_clock::now()));
    }
    if (auto address = settings.stringValue(screensetting::internetCheckUrlKey)) {
        platform.setInternetCheckUrl(*address);
    }

    // Uses the values already active in the service without fetching, so they are in place before
    // the menu is built below; the fetch waits for applicationDidBecomeActive.
    environment_.remoteConfig.applyAll();

    environment_.calcManager.checkHistoryVersion();
    environment_.calcManager.addSampleCalculation();

    auto menu = std::make_shared<MenuToolbarController>(leftViewController());
    drawer_ = std::make_unique<AppNavigationDrawerController>(appToolbarController(), menu);

    windowVisible_ = true;
    drawer_->viewDidAppear();

    bool introduction = !settings.flag(OnboardingManager::finishedKey);
    if (introduction) {
        OnboardingManager::showAppIntroduction(AppNavigationDrawerController::screenName, false);
    }
    // Independent of the introduction, so a first launch can request both. The accept action is
    // what sets the flag here, so an unanswered notice comes back at the next launch.
    if (!settings.flag(privacyAcceptedKey)) {
        showPrivacyNotice(introduction ? OnboardingManager::appSheetIdentifier
                                       : AppNavigationDrawerController::screenName);
    }
    return true;
}

void AppDelegate::applicationDidBecomeActive() {
    // The fetch completes on the service's thread and the post below does not wait for it, so a
    // listener may still read the earlier values.
    environment_.remoteConfig.fetchRemoteConfig();
    NotificationCenter::shared().post(notification::didBecomeActive);
}

void AppDelegate::showPrivacyNotice(const std::string& presenter, std::function<void()> followUp) {
    // The queued closure owns followUp, and the accept action takes its own copy because the alert
    // can outlive the closure.
    MainQueue::shared().async([presenter, followUp = std::move(followUp)] {
        Alert alert;
        alert.title = LocalizedString("dsgvoTitlePro");
        alert.message = LocalizedString("dsgvoTextPro");
        alert.actions.push_back(
            {LocalizedString("dsgvoAccept"), AlertActionStyle::defaultStyle, [followUp] {
                 // Saved before followUp runs, so the acceptance is already recorded when the
                 // follow-up starts.
                 Platform::shared().settings().setValue(privacyAcceptedKey, true);
                 if (followUp) {
                     followUp();
                 }
             }});
        Platform::shared().ui().presentAlert(std::move(alert));
    });
}

void AppDelegate::showFreshMainScreen() {
    if (!drawer_) {
        return;
    }
    // transition calls the completion before it returns, with the new screen already in place. The
    // drawer keeps the old content alive, which matters when this call comes from the history list
    // inside that content.
    drawer_->transition(makeMainScreen(environment_), [this] { drawer_->closeLeftView(); });
}

void AppDelegate::showHistory() {
    if (!drawer_) {
        return;
    }
    // The list replaces the pages inside the current toolbar. Its callback leaves it by swapping
    // in a wholly new main screen, not by returning to the old pages.
    auto history = std::make_shared<HistoryTableViewController>(environment_.calcManager,
                                                                [this] { showFreshMainScreen(); });
    drawer_->rootViewController().showHistory(std::move(history));
    drawer_->closeLeftView();
}

nlohmann::json AppDelegate::state() {
    return {{"window", {{"keyAndVisible", windowVisible_}}},
            {"theme", themeColors()},
            {"drawer", drawer_ ? drawer_->state() : nlohmann::json(nullptr)}};
}

nlohmann::json AppDelegate::themeColors() {
    // In the appearance the page shows now: a page can change it while the app runs, and the
    // bars must follow it at once.
    bool darkMode = Platform::shared().ui().isDarkMode();
    nlohmann::json colors = nlohmann::json::object();
    for (int tag : {101, 102, 103, 104, 105}) {
        if (auto color = ColorManager::themeColor(tag, darkMode)) {
            colors[std::to_string(tag)] = hexString(*color);
        }
    }
    return colors;
}

// Targets are tried by what they need: "app" and the sheets work without a drawer, the rest need
// one, and the page targets also need a tab bar. False also covers a known action that is
// unavailable at the moment, such as closing a sheet that is not presented.
bool AppDelegate::dispatch(std::string_view target, std::string_view action,
                           const nlohmann::json& args) {
    if (target == "app") {
        if (action != "didBecomeActive") {
            return false;
        }
        applicationDidBecomeActive();
        return true;
    }
    // A sheet answers only while it is on screen.
    const auto presented = [](const std::string& identifier) {
        return Platform::shared().ui().isSheetPresented(identifier);
    };
    if (target == "manual") {
        if (action != "close" || !presented(ManualViewController::sheetIdentifier)) {
            return false;
        }
        ManualViewController::close();
        return true;
    }
    if (target == "introduction") {
        auto identifier = stringArgument(args, "identifier");
        // The identifier comes from the caller, so it must name an introduction sheet as well as
        // be on screen; otherwise this target could close another sheet. The test for a missing
        // one comes first because the later tests dereference it.
        if (action != "close" || !identifier ||
            !OnboardingManager::isSheetIdentifier(*identifier) || !presented(*identifier)) {
            return false;
        }
        OnboardingManager::close(*identifier);
        return true;
    }
    if (target == "rating") {
        if (!presented(RatingViewController::sheetIdentifier)) {
            return false;
        }
        if (action == "cancel") {
            environment_.rating.cancel();
            return true;
        }
        auto stars = numberArgument(args, "stars");
        if (action != "send" || !stars || !RatingViewController::isStarValue(*stars)) {
            return false;
        }
        environment_.rating.send(*stars);
        return true;
    }
    if (!drawer_) {
        return false;
    }
    if (target == "drawer") {
        return drawer_->handleAction(action, args);
    }
    if (target == "menu") {
        // The menu's rows can be tapped only while the drawer shows it.
        return drawer_->isLeftViewOpened() &&
               drawer_->leftViewController().leftViewController().handleAction(action, args);
    }
    // Looked up on each call, since a switch changes the main content. An action may itself cause
    // such a switch; the drawer's hold on the replaced content keeps this reference valid
    // meanwhile.
    AppToolbarController& toolbar = drawer_->rootViewController();
    if (target == "toolbar") {
        return toolbar.handleAction(action, args);
    }
    if (target == "history") {
        auto* history = toolbar.historyTableViewController();
        return history != nullptr && history->handleAction(action, args);
    }
    AppPageTabBarController* pages = toolbar.pageTabBarController();
    if (pages == nullptr) {
        return false;
    }
    if (target == "pages") {
        return pages->handleAction(action, args);
    }
    if (target == "calculate") {
        return pages->calculateViewController().handleAction(action, args);
    }
    if (target == "solution") {
        // Without a solution the page cannot be reached; only its size is reported anyway.
        auto* solution = pages->solutionViewController();
        // With the tab disabled, "setViewSize" still goes through while another action gives
        // false. The null test must stay first because tabItem is called on the pointer.
        return solution != nullptr && (action == "setViewSize" || solution->tabItem().enabled) &&
               solution->handleAction(action, args);
    }
    return false;
}

}  // namespace tavo
