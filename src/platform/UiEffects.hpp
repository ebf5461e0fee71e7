#pragma once

#include "platform/Color.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

enum class AlertActionStyle { defaultStyle, cancel, destructive };

struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::defaultStyle;
    std::function<void()> handler;
};

// A modal alert; absent title or message are left out, an empty one is shown empty.
struct Alert {
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::vector<AlertAction> actions;
};

// A short message over the bottom of the root view: shown at full opacity at once, after
// `visibleSeconds` it fades out over `fadeSeconds` (ease-out) and is removed. Sizes are in
// points; the label is `widthFraction` of the root view wide and as high as its text needs
// plus `extraHeight`, centred, its bottom `bottomOffset` above the root view's bottom.
struct TransientNotice {
    std::string text;
    double widthFraction = 0.9;
    double extraHeight = 20;
    double bottomOffset = 80;
    std::string fontName = "Avenir-Book";
    double fontSize = 14;
    Color background = Color::named(SystemColor::label, 0.8);
    Color textColor = Color::named(SystemColor::tertiarySystemGroupedBackground);
    double cornerRadius = 10;
    double visibleSeconds = 3;
    double fadeSeconds = 2;
};

enum class SheetStyle { formSheet, overCurrentContext };
enum class SheetTransition { coverVertical, crossDissolve };

// A screen presented over another one; `content` is what the renderer needs to draw it.
struct Sheet {
    std::string identifier;
    std::string presenter;
    SheetStyle style = SheetStyle::formSheet;
    SheetTransition transition = SheetTransition::coverVertical;
    bool animated = true;
    nlohmann::json content = nlohmann::json::object();
};

// What the view models ask of the screen. The web adapter turns each call into state for the
// page; tests record the calls. Called on the main queue only.
class UiEffects {
  public:
    virtual ~UiEffects() = default;

    virtual void presentAlert(Alert alert) = 0;
    virtual void showTransientNotice(TransientNotice notice) = 0;
    // Whether the platform would open the link (a valid address it has a handler for).
    virtual bool canOpenUrl(const std::string& url) const = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void presentSheet(Sheet sheet) = 0;
    virtual void dismissSheet(const std::string& identifier, bool animated) = 0;
    // Whether a sheet with this identifier is on screen now.
    virtual bool isSheetPresented(const std::string& identifier) const = 0;
    virtual void presentShareSheet(nlohmann::json content) = 0;
    virtual void selectPage(int page) = 0;
    virtual void openDrawer() = 0;
    virtual void closeDrawer() = 0;
    virtual void reload(const std::string& screen) = 0;
    // The interface style at the moment of asking.
    virtual bool isDarkMode() const = 0;
};

}  // namespace tavo
