/*
 * Counts visits down in the settings store and, when the count runs out, presents a prompt for
 * stars. The prompt ends in cancel or send: cancel restarts the countdown, while send either
 * records the rating as done or, when the rating page cannot be reached, restarts the countdown
 * too. The stored done flag blocks the prompt across restarts, and isShownInSession blocks it for
 * the rest of the process.
 */
#include "engagement/RatingViewController.hpp"

#include "core/LocalizedString.hpp"
#include "engagement/AnalyticsManager.hpp"
#include "platform/MainQueue.hpp"
#include "platform/Platform.hpp"
#include "screens/ScreenServices.hpp"

namespace tavo {

namespace {

// The prompt's layout: a dimmed backdrop, and a panel with the stars, the label and the two
// buttons in a row.
ThemeView promptLayout() {
    using Kind = ThemeView::Kind;
    ThemeView buttons = ThemeView::make(Kind::stack, 0, "buttons",
                                        {ThemeView::make(Kind::button, 102, "cancelButton"),
                                         ThemeView::make(Kind::button, 102, "sendButton")});
    ThemeView panel = ThemeView::make(Kind::plain, 0, "ratingPanel",
                                      {ThemeView::make(Kind::starRating, 102, "starRating"),
                                       ThemeView::make(Kind::label, 0, "label"), buttons});
    return ThemeView::make(
        Kind::plain, 0, "root",
        {ThemeView::make(Kind::plain, ThemeView::dimmingTag, "backdrop"), std::move(panel)});
}

SettingsStore& settings() {
    return Platform::shared().settings();
}

}  // namespace

RatingViewController& RatingViewController::shared() {
    static RatingViewController controller(RemoteConfigManager::shared());
    return controller;
}

RatingViewController::RatingViewController(RemoteConfigManager& remoteConfig)
    : remoteConfig_(remoteConfig), view_(promptLayout()) {}

// Reading can also write: a missing counter is stored at once, so the next read finds it. A stored
// value overrides the field.
std::int64_t RatingViewController::counterForRating() {
    if (auto stored = settings().integerValue(counterKey)) {
        _counterForRating = *stored;
    } else {
        settings().setValue(counterKey, _counterForRating);
    }
    return _counterForRating;
}

void RatingViewController::setCounter(std::int64_t counter) {
    _counterForRating = counter;
    settings().setValue(counterKey, counter);
}

// Starting from 5, the first four visits store 4, 3, 2 and 1 and return; the fifth stores 0 and
// shows the prompt.
void RatingViewController::maybeShowRatingPrompt(const std::string& presenter) {
    // Tested before the countdown, so visits no longer change the counter once the prompt was
    // shown or the user has rated.
    if (settings().flag(ratingDoneKey) || isShownInSession) {
        return;
    }
    setCounter(counterForRating() - 1);
    // Zero and negative values both lead to the prompt. If the process ends with the prompt
    // unanswered, the stored 0 becomes -1 at the next visit and the prompt comes up again.
    if (counterForRating() > 0) {
        return;
    }
    viewController = presenter;
    MainQueue::shared().async([this] {
        // Must come before themeJson below, which reads the theme that this call applies to view_.
        viewDidLoad();
        Sheet sheet;
        sheet.identifier = sheetIdentifier;
        sheet.presenter = viewController;
        sheet.style = SheetStyle::overCurrentContext;
        sheet.transition = SheetTransition::crossDissolve;
        sheet.animated = true;
        sheet.content = {{"label", LocalizedString("Rate")},
                         {"cancelTitle", LocalizedString("Cancel")},
                         {"sendTitle", LocalizedString("Send")},
                         {"cornerRadius", 2},
                         {"theme", themeJson(view_)}};
        Platform::shared().ui().presentSheet(std::move(sheet));
    });
}

void RatingViewController::viewDidLoad() {
    applyTheme(view_);
    isShownInSession = true;
}

void RatingViewController::cancel() {
    analytics::tappedRatedAppCancel();
    Platform::shared().ui().dismissSheet(sheetIdentifier, true);
    // Five more visits are needed, and they count only in a later process because isShownInSession
    // stays set.
    setCounter(visitsBeforePrompt);
}

void RatingViewController::send(double stars) {
    analytics::tappedRatedApp(stars);
    Platform::shared().ui().dismissSheet(sheetIdentifier, true);
    // With 3.5 stars the user gets only the thanks; 4 stars exactly goes on to the rating page.
    if (stars < goodRating) {
        settings().setValue(ratingDoneKey, true);
        showThanksAlert();
        return;
    }
    // Both callbacks use this object, so it must outlive the check; the shared instance does.
    checkInternetConnection(
        [this] {
            openRatingPage(remoteConfig_);
            settings().setValue(ratingDoneKey, true);
            showThanksAlert();
        },
        [this] { setCounter(visitsBeforePrompt); });
}

void RatingViewController::showThanksAlert() {
    Alert alert;
    alert.title = LocalizedString("Thanks");
    alert.message = "";
    alert.actions.push_back({LocalizedString("Close"), AlertActionStyle::defaultStyle, {}});
    Platform::shared().ui().presentAlert(std::move(alert));
}

}  // namespace tavo
