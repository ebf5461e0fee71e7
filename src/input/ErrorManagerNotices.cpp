#include "input/ErrorManager.hpp"

#include "engagement/AnalyticsManager.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"

// The side of the error manager that reaches the screen and the analytics log. It lives apart
// from the messages so that the command line, which only needs the texts, links without the
// platform layers.

namespace tavo {

void ErrorManager::showError(std::string_view errorKey,
                             const std::vector<InputTextField*>& fields) {
    analytics::gotError(errorKey);
    if (errorKey == notEnoughInputValues) {
        logLine("INPUT: NOT ENOUGH INPUT VALUES");
    } else {
        logLine("INPUT ERROR: {}", errorKey);
    }
    Color color = highlightColor(errorKey);
    for (InputTextField* field : fields) {
        if (field != nullptr) {
            field->markError(color);
        }
    }
    showMessage(errorKey);
}

void ErrorManager::showMessage(std::string_view errorKey) {
    TransientNotice notice;
    notice.text = message(errorKey);
    if (notice.text.empty()) {
        return;
    }
    Platform::shared().ui().showTransientNotice(std::move(notice));
}

}  // namespace tavo
