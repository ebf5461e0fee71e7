/*
 * Builds the side menu as JSON for the renderer and carries out the taps on it. viewDidLoad fills
 * the fixed rows, loads the app lists and subscribes to two notifications, which later reload the
 * lists and ask the UI to reload the screen. state describes the sections for display;
 * handleAction brings a tap back as section and row numbers, and didSelectRow passes it to the
 * main, contact or app-link handler. Counts, texts and taps share the two app lists, so a tap is
 * checked against the lists as they are now, not as last drawn.
 */
#include "screens/LeftViewController.hpp"

#include "core/LocalizedString.hpp"
#include "engagement/AnalyticsManager.hpp"
#include "platform/MainQueue.hpp"
#include "platform/Platform.hpp"
#include "remote/RemoteConfigManager.hpp"
#include "screens/ScreenEnvironment.hpp"
#include "screens/ScreenJson.hpp"
#include "screens/ScreenServices.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

namespace {

UiEffects& ui() {
    return Platform::shared().ui();
}

// Read at each call, so a changed setting takes effect on the next tap; the default applies when
// no value is stored.
std::string communityChatLink() {
    return Platform::shared()
        .settings()
        .stringValue(screensetting::communityChatLinkKey)
        .value_or(std::string(screensetting::communityChatLinkDefault));
}

}  // namespace

LeftViewController::LeftViewController(RemoteConfigManager& remoteConfig, MenuActions actions)
    : remoteConfig_(remoteConfig), actions_(std::move(actions)) {}

void LeftViewController::viewDidLoad() {
    // The order matters: selectMainRow and selectContactRow recognise a row by its index alone, so
    // a row moved or inserted here must be moved there too.
    mainSectionRows = {LocalizedString("Calculate Title"), LocalizedString("History"),
                       LocalizedString("introduction"), LocalizedString("privacyPolicy")};
    contactSectionRows = {LocalizedString("Discord"), LocalizedString("Rate this App")};
    reloadApps();
    // The menu follows every catalogue load, open or closed: a catalogue that arrives while
    // it is closed must be there when it opens. Notifications arrive on the posting thread
    // (the catalogue's on the service's thread); the menu changes only on the main queue.
    std::weak_ptr<LeftViewController> weak = weak_from_this();
    // The weak pointer keeps the subscriptions from prolonging the menu's life. It is locked only
    // inside the queued block, because the menu may be gone by the time the block runs.
    auto refresh = [weak] {
        MainQueue::shared().async([weak] {
            if (auto self = weak.lock()) {
                self->reloadApps();
                ui().reload(screenName);
            }
        });
    };
    menuObserver_ = ObserverRegistration(NotificationCenter::shared(),
                                         std::string(notification::didLoadMenu), refresh);
    activeObserver_ = ObserverRegistration(NotificationCenter::shared(),
                                           std::string(notification::didBecomeActive), refresh);
}

void LeftViewController::reloadApps() {
    singleApps = remoteConfig_.singleAppsForMenu();
    multiApps = remoteConfig_.multiAppsForMenu();
}

int LeftViewController::computeNumberOfSections() {
    // The app sections appear together or not at all: with three multi apps and no single apps the
    // count is 2, and neither list is shown.
    numberOfSections = (!multiApps.empty() && !singleApps.empty()) ? 4 : 2;
    return numberOfSections;
}

// Returns a pointer into the member lists, so reloadApps can invalidate what it points to. Null
// means the section holds no apps.
const std::vector<AppMetaData>* LeftViewController::appsOf(int section) const {
    if (section == multiAppsSection) {
        return &multiApps;
    }
    if (section == singleAppsSection) {
        return &singleApps;
    }
    return nullptr;
}

std::size_t LeftViewController::numberOfRows(int section) const {
    switch (section) {
        case mainSection:
            return mainSectionRows.size();
        case contactSection:
            return contactSectionRows.size();
        default:
            if (const auto* apps = appsOf(section)) {
                // This does not look at the section count, so it can report rows for an app
                // section that is currently hidden. Callers compare the section with
                // computeNumberOfSections first.
                return apps->size();
            }
            return 0;
    }
}

std::optional<std::string> LeftViewController::headerText(int section) const {
    switch (section) {
        case contactSection:
            return LocalizedString("Visit us:");
        case multiAppsSection:
            return LocalizedString("All in one:");
        case singleAppsSection:
            return LocalizedString("Other apps:");
        default:
            return std::nullopt;
    }
}

std::string LeftViewController::rowText(int section, std::size_t row) const {
    if (section == mainSection) {
        return row < mainSectionRows.size() ? mainSectionRows[row] : std::string();
    }
    if (section == contactSection) {
        return row < contactSectionRows.size() ? contactSectionRows[row] : std::string();
    }
    const auto* apps = appsOf(section);
    if (apps == nullptr || row >= apps->size()) {
        return {};
    }
    return (*apps)[row].name(supportedLanguageCode(Localization::shared().language()));
}

void LeftViewController::didSelectRow(int section, std::size_t row) {
    // Also guards the dereference of appsOf below: past this check, a section other than main and
    // contact is 2 or 3, for which appsOf returns a list.
    if (section < 0 || section >= computeNumberOfSections() || row >= numberOfRows(section)) {
        return;
    }
    if (section == mainSection) {
        selectMainRow(row);
    } else if (section == contactSection) {
        selectContactRow(row);
    } else {
        // Copied: opening a link may reload the catalogue.
        AppMetaData app = (*appsOf(section))[row];
        openAppLink(app);
    }
}

void LeftViewController::selectMainRow(std::size_t row) {
    // A menu action that was not supplied is skipped, but the tap has been logged by then.
    auto run = [](const std::function<void()>& action) {
        if (action) {
            action();
        }
    };
    switch (row) {
        case 0:
            analytics::tappedMenuCalculate();
            run(actions_.showCalculator);
            break;
        case 1:
            analytics::tappedMenuHistory();
            run(actions_.showHistory);
            break;
        case 2:
            analytics::tappedOnboarding();
            run(actions_.showIntroduction);
            break;
        case 3:
            analytics::tappedPrivacyPolicy();
            run(actions_.showPrivacyNotice);
            break;
        default:
            break;
    }
}

void LeftViewController::selectContactRow(std::size_t row) {
    if (row == 0) {
        analytics::tappedDiscord();
        // The tap is logged at once, while the link opens only if the check succeeds. The link is
        // read at that later moment, and the callback does not depend on this menu still existing.
        checkInternetConnection([] { ui().openUrl(communityChatLink()); });
    } else if (row == 1) {
        analytics::tappedRateApp();
        // Capturing the manager rather than `this` lets the callback outlive the menu; the manager
        // itself must still exist when the answer arrives.
        RemoteConfigManager* remote = &remoteConfig_;
        checkInternetConnection([remote] { openRatingPage(*remote); });
    }
}

void LeftViewController::openAppLink(const AppMetaData& app) {
    // Tries one link and tells whether it was handed to the platform. The catalogue's own check
    // comes before the platform is asked, so a rejected link never reaches canOpenUrl.
    auto open = [this](const std::string& link) {
        if (link.empty() || !remoteConfig_.isOpenableLink(link) || !ui().canOpenUrl(link)) {
            return false;
        }
        ui().openUrl(link);
        return true;
    };
    // The || stops at the first link that opens, so appURL is tried only when appURLPro fails. The
    // store page is the last resort and leaves hasApp false, which is what the analytics event
    // records.
    bool hasApp = open(app.appURLPro) || open(app.appURL);
    if (!hasApp) {
        open(app.storeURLPro);
    }
    // The event carries the English name whatever language the menu shows, or an empty string when
    // the catalogue has none.
    auto english = app.appName.find("en");
    analytics::tappedAppLink(hasApp,
                             english != app.appName.end() ? english->second : std::string());
}

nlohmann::json LeftViewController::state() {
    nlohmann::json sections = nlohmann::json::array();
    for (int section = 0; section < computeNumberOfSections(); ++section) {
        nlohmann::json rows = nlohmann::json::array();
        for (std::size_t row = 0; row < numberOfRows(section); ++row) {
            rows.push_back(rowText(section, row));
        }
        auto header = headerText(section);
        // The leading space is part of the displayed text: "Visit us:" is sent as " Visit us:". A
        // section without a header gets null and height 0.
        sections.push_back({{"header", header ? nlohmann::json(" " + *header) : nullptr},
                            {"headerHeight", header ? headerHeight : 0.0},
                            {"rows", std::move(rows)}});
    }
    return {{"sections", std::move(sections)},
            {"backgroundTag", backgroundTag},
            {"headerTag", headerTag},
            {"rowFont", "Avenir-Medium"},
            {"rowFontSize", 17},
            {"headerFont", "Avenir-Medium"},
            {"headerFontSize", 16},
            {"textColor", colorJson(Color::named(SystemColor::white, 0.9))}};
}

bool LeftViewController::handleAction(std::string_view action, const nlohmann::json& args) {
    if (action != "didSelectRow") {
        return false;
    }
    auto section = integerArgument(args, "section");
    auto row = integerArgument(args, "row");
    // The checks run left to right on the wide integers, so both numbers are known to be in range
    // before they are narrowed. They repeat those of didSelectRow because that method returns
    // nothing, and the caller needs false for a tap that was not handled.
    if (!section || !row || *section < 0 || *section >= computeNumberOfSections() || *row < 0 ||
        static_cast<std::size_t>(*row) >= numberOfRows(static_cast<int>(*section))) {
        return false;
    }
    didSelectRow(static_cast<int>(*section), static_cast<std::size_t>(*row));
    return true;
}

}  // namespace tavo
