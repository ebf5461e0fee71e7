/*
 * Stands in for the user interface by noting requests instead of showing anything. Each request
 * appends a kind and a detail to the shared calls list; alerts, notices, sheets and opened links
 * also go into lists of their own. Questions and taps are then answered from these records.
 */
#include "platform/RecordingUiEffects.hpp"

#include <algorithm>

namespace tavo {

void RecordingUiEffects::presentAlert(Alert alert) {
    calls.push_back({"alert", alert.title.value_or("")});
    alerts.push_back(std::move(alert));
}

void RecordingUiEffects::showTransientNotice(TransientNotice notice) {
    calls.push_back({"notice", notice.text});
    notices.push_back(std::move(notice));
}

bool RecordingUiEffects::canOpenUrl(const std::string& url) const {
    auto colon = url.find(':');
    return colon != std::string::npos && colon > 0 &&
           openableSchemes.contains(url.substr(0, colon));
}

void RecordingUiEffects::openUrl(const std::string& url) {
    calls.push_back({"openUrl", url});
    openedUrls.push_back(url);
}

void RecordingUiEffects::presentSheet(Sheet sheet) {
    calls.push_back({"sheet", sheet.identifier});
    sheets.push_back(std::move(sheet));
}

void RecordingUiEffects::dismissSheet(const std::string& identifier, bool) {
    calls.push_back({"dismiss", identifier});
}

bool RecordingUiEffects::isSheetPresented(const std::string& identifier) const {
    // Read from the newest call back, so after sheet A, sheet B, dismiss A, the answer is false
    // for A and true for B.
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
        if ((call->kind == "sheet" || call->kind == "dismiss") && call->detail == identifier) {
            return call->kind == "sheet";
        }
    }
    return false;
}

void RecordingUiEffects::presentShareSheet(nlohmann::json content) {
    calls.push_back({"share", content.dump()});
}

void RecordingUiEffects::selectPage(int page) {
    calls.push_back({"selectPage", std::to_string(page)});
}

void RecordingUiEffects::openDrawer() {
    calls.push_back({"openDrawer", ""});
}

void RecordingUiEffects::closeDrawer() {
    calls.push_back({"closeDrawer", ""});
}

void RecordingUiEffects::reload(const std::string& screen) {
    calls.push_back({"reload", screen});
}

bool RecordingUiEffects::tapAlertAction(std::size_t index, const std::string& title) {
    if (index >= alerts.size()) {
        return false;
    }
    auto& actions = alerts[index].actions;
    auto action = std::find_if(actions.begin(), actions.end(),
                               [&](const AlertAction& entry) { return entry.title == title; });
    if (action == actions.end()) {
        return false;
    }
    // Copied out first, since the handler may present another alert, and growing alerts can
    // destroy the action it came from.
    auto handler = action->handler;
    // Noted before the handler runs, so requests it makes come after the tap, as in "alert tap
    // openUrl".
    calls.push_back({"tap", title});
    if (handler) {
        handler();
    }
    return true;
}

std::string RecordingUiEffects::kinds() const {
    std::string joined;
    for (const auto& call : calls) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += call.kind;
    }
    return joined;
}

}  // namespace tavo
