/*
 * Shows and dismisses a help sheet. present and close share one sheet identifier, which is how
 * close finds the sheet without any stored state.
 */
#include "screens/ManualViewController.hpp"

#include "core/LocalizedString.hpp"
#include "platform/Platform.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

void ManualViewController::present(const std::string& imageName, const std::string& presenter) {
    Sheet sheet;
    sheet.identifier = sheetIdentifier;
    sheet.presenter = presenter;
    sheet.style = SheetStyle::formSheet;
    // The content is only data: it names the image and the close button, and the code that shows
    // the sheet resolves both.
    sheet.content = content(imageName);
    Platform::shared().ui().presentSheet(std::move(sheet));
}

void ManualViewController::close() {
    Platform::shared().ui().dismissSheet(sheetIdentifier, true);
}

nlohmann::json ManualViewController::content(const std::string& imageName) {
    return {{"image", imageName},
            {"title", LocalizedString("Assistance")},
            {"closeButton", closeButtonIdentifier},
            {"zoomable", true}};
}

}  // namespace tavo
