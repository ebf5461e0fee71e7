/*
 * Turns calls from the view models into stored UI state that the page reads as JSON and answers
 * with actions. Alerts, notices, share contents and links to open wait in lists under ids from one
 * shared counter, and state() reports them again on each call until an action or, for notices, the
 * clock removes them. Sheets go by their own identifier instead, while page selections and reloads
 * are counted so that repeats show up. An alert's handler stays on this side and runs when the
 * page sends back the alert's id and a button index.
 */
#include "app/web/WebUiEffects.hpp"

#include "platform/Log.hpp"
#include "remote/LinkPolicy.hpp"
#include "screens/ScreenJson.hpp"

#include <algorithm>

namespace tavo {
namespace {

// The default style leaves the switch and shares the final return, so a value outside the three
// enumerators also reads as "default".
const char* styleName(AlertActionStyle style) {
    switch (style) {
        case AlertActionStyle::cancel:
            return "cancel";
        case AlertActionStyle::destructive:
            return "destructive";
        case AlertActionStyle::defaultStyle:
            break;
    }
    return "default";
}

// Each two-way choice tests one enumerator, so any other style is written as "overCurrentContext"
// and any other transition as "crossDissolve". A new enumerator needs its own branch here.
nlohmann::json sheetJson(const Sheet& sheet) {
    return {{"identifier", sheet.identifier},
            {"presenter", sheet.presenter},
            {"style", sheet.style == SheetStyle::formSheet ? "formSheet" : "overCurrentContext"},
            {"transition", sheet.transition == SheetTransition::coverVertical ? "coverVertical"
                                                                              : "crossDissolve"},
            {"animated", sheet.animated},
            {"content", sheet.content}};
}

// Ids start at 1, so zero and negatives can name nothing. They are refused before the cast, which
// would turn -1 into a huge unsigned id.
std::optional<std::uint64_t> idArgument(const nlohmann::json& args) {
    auto id = integerArgument(args, "id");
    if (!id || *id <= 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(*id);
}

}  // namespace

bool WebUiEffects::isOpenableScheme(std::string_view url) {
    auto scheme = linkScheme(url);
    return scheme && (*scheme == "http" || *scheme == "https");
}

// Notice deadlines and their expiry both read this function, so a supplied clock fully controls
// how long notices last.
WebUiEffects::WebUiEffects(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void WebUiEffects::presentAlert(Alert alert) {
    alerts_.push_back({nextId_++, std::move(alert)});
}

// A notice lives for its visible and fade times together: 2.0 s visible plus 0.5 s fade ends 2.5 s
// from now. The sum is taken in floating-point seconds and cut to the clock's tick only at the
// end.
void WebUiEffects::showTransientNotice(TransientNotice notice) {
    const auto shown = std::chrono::duration<double>(notice.visibleSeconds + notice.fadeSeconds);
    const auto until = now_() + std::chrono::duration_cast<Clock::duration>(shown);
    notices_.push_back({nextId_++, std::move(notice), until});
}

// Uses the same test as openUrl(), so a link accepted here is also queued there.
bool WebUiEffects::canOpenUrl(const std::string& url) const {
    return isOpenableScheme(url);
}

void WebUiEffects::openUrl(const std::string& url) {
    // The browser never gets script, data or file links, whoever asks.
    if (!isOpenableScheme(url)) {
        logLine("web: refused to open a link of another scheme: {}", url);
        return;
    }
    // The link stays in the reported state until the page confirms it with "urlOpened".
    urls_.push_back({nextId_++, url});
}

void WebUiEffects::presentSheet(Sheet sheet) {
    // Presenting an identifier that is already up replaces the old sheet and moves it to the end
    // of the list, so identifiers stay unique.
    std::erase_if(sheets_,
                  [&](const Sheet& shown) { return shown.identifier == sheet.identifier; });
    sheets_.push_back(std::move(sheet));
}

// An unknown identifier changes nothing. The animation flag has no effect on the stored state.
void WebUiEffects::dismissSheet(const std::string& identifier, bool /*animated*/) {
    std::erase_if(sheets_, [&](const Sheet& shown) { return shown.identifier == identifier; });
}

bool WebUiEffects::isSheetPresented(const std::string& identifier) const {
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [&](const Sheet& shown) { return shown.identifier == identifier; });
}

void WebUiEffects::presentShareSheet(nlohmann::json content) {
    shares_.push_back({nextId_++, std::move(content)});
}

void WebUiEffects::selectPage(int page) {
    selectedPage_ = page;
    // Counts every call, so choosing page 2 twice still changes the state: selectedPage stays 2
    // while pageSelections goes from 1 to 2.
    ++pageSelections_;
}

void WebUiEffects::openDrawer() {
    drawerOpen_ = true;
}

void WebUiEffects::closeDrawer() {
    drawerOpen_ = false;
}

void WebUiEffects::reload(const std::string& screen) {
    // A screen's first reload creates its entry at zero and raises it to 1; later ones keep
    // counting up, so the page can tell a new request from one it has seen.
    ++reloads_[screen];
}

nlohmann::json WebUiEffects::state() {
    // One reading of the clock serves both the removal and the remaining times. Notices ending
    // exactly now are dropped, so those left have a positive secondsLeft.
    const auto now = now_();
    std::erase_if(notices_, [&](const ShownNotice& shown) { return shown.until <= now; });

    nlohmann::json alerts = nlohmann::json::array();
    for (const ShownAlert& shown : alerts_) {
        nlohmann::json actions = nlohmann::json::array();
        for (const AlertAction& action : shown.alert.actions) {
            // The handler is left out. The page names a button by its position in this array, so
            // the order must match the alert's actions.
            actions.push_back({{"title", action.title}, {"style", styleName(action.style)}});
        }
        alerts.push_back({{"id", shown.id},
                          {"title", shown.alert.title ? nlohmann::json(*shown.alert.title)
                                                      : nlohmann::json(nullptr)},
                          {"message", shown.alert.message ? nlohmann::json(*shown.alert.message)
                                                          : nlohmann::json(nullptr)},
                          {"actions", std::move(actions)}});
    }
    nlohmann::json notices = nlohmann::json::array();
    for (const ShownNotice& shown : notices_) {
        const TransientNotice& notice = shown.notice;
        // Time left including the fade: a 2.5 s notice read after 1 s gives 1.5.
        const double left = std::chrono::duration<double>(shown.until - now).count();
        notices.push_back({{"id", shown.id},
                           {"text", notice.text},
                           {"widthFraction", notice.widthFraction},
                           {"extraHeight", notice.extraHeight},
                           {"bottomOffset", notice.bottomOffset},
                           {"fontSize", notice.fontSize},
                           {"background", colorJson(notice.background)},
                           {"textColor", colorJson(notice.textColor)},
                           {"cornerRadius", notice.cornerRadius},
                           {"visibleSeconds", notice.visibleSeconds},
                           {"fadeSeconds", notice.fadeSeconds},
                           {"secondsLeft", left}});
    }
    nlohmann::json sheets = nlohmann::json::array();
    for (const Sheet& sheet : sheets_) {
        sheets.push_back(sheetJson(sheet));
    }
    // Shares and links have the same stored form and differ in the key their value is written
    // under.
    auto pending = [](const std::vector<Pending>& items, const char* key) {
        nlohmann::json list = nlohmann::json::array();
        for (const Pending& item : items) {
            list.push_back({{"id", item.id}, {key, item.value}});
        }
        return list;
    };
    // selectedPage is null until the first selectPage() call.
    return {{"alerts", std::move(alerts)},
            {"notices", std::move(notices)},
            {"sheets", std::move(sheets)},
            {"share", pending(shares_, "content")},
            {"openUrls", pending(urls_, "url")},
            {"selectedPage", selectedPage_ ? nlohmann::json(*selectedPage_) : nullptr},
            {"pageSelections", pageSelections_},
            {"drawerOpen", drawerOpen_},
            {"reloads", reloads_},
            {"darkMode", darkMode_}};
}

bool WebUiEffects::handleAction(std::string_view action, const nlohmann::json& args) {
    if (action == "appearance") {
        // The key must be known to exist before the const lookup, which does not insert a missing
        // one, and the type is checked so that get<bool>() cannot throw.
        if (!args.is_object() || !args.contains("dark") || !args["dark"].is_boolean()) {
            return false;
        }
        darkMode_ = args["dark"].get<bool>();
        return true;
    }
    // "appearance" is handled above because it carries no id; every action from here on needs one.
    auto id = idArgument(args);
    if (!id) {
        return false;
    }
    if (action == "tapAlert") {
        auto index = integerArgument(args, "index");
        // A negative index is refused before the cast to an unsigned type; the upper bound is
        // checked in tapAlert().
        return index && *index >= 0 && tapAlert(*id, static_cast<std::size_t>(*index));
    }
    if (action == "dismissNotice") {
        return std::erase_if(notices_, [&](const ShownNotice& shown) { return shown.id == *id; }) >
               0;
    }
    if (action == "shareDone") {
        return removeById(shares_, *id);
    }
    if (action == "urlOpened") {
        return removeById(urls_, *id);
    }
    return false;
}

// An unknown id or an index past the last button returns false and leaves the alert up. Any valid
// button closes it.
bool WebUiEffects::tapAlert(std::uint64_t id, std::size_t index) {
    auto shown = std::find_if(alerts_.begin(), alerts_.end(),
                              [&](const ShownAlert& alert) { return alert.id == id; });
    if (shown == alerts_.end() || index >= shown->alert.actions.size()) {
        return false;
    }
    // The alert leaves the screen before its handler runs, which may present the next one.
    auto handler = std::move(shown->alert.actions[index].handler);
    // Erasing destroys the alert that owned the handler, which is why it was moved to a local
    // first. The iterator must not be used after this.
    alerts_.erase(shown);
    // A button without a handler just closes the alert, and the tap still counts as handled.
    if (handler) {
        handler();
    }
    return true;
}

// Ids are unique, so at most one item goes. Confirming the same id twice gives true, then false.
bool WebUiEffects::removeById(std::vector<Pending>& items, std::uint64_t id) {
    return std::erase_if(items, [&](const Pending& item) { return item.id == id; }) > 0;
}

}  // namespace tavo
