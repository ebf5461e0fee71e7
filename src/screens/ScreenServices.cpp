/*
 * Holds actions that several screens need and that depend on the network or the remote catalogue.
 * checkInternetConnection turns a web request into one of two outcomes on the main queue, and
 * openRatingPage works from the catalogue entry, falling back to the same alert when there is
 * none.
 */
#include "screens/ScreenServices.hpp"

#include "core/LocalizedString.hpp"
#include "engagement/AnalyticsManager.hpp"
#include "platform/Log.hpp"
#include "platform/MainQueue.hpp"
#include "platform/Platform.hpp"

namespace tavo {

void showNoInternetAlert(std::function<void()> followUp) {
    Alert alert;
    alert.title = LocalizedString("noInternet");
    alert.actions.push_back(
        {LocalizedString("OK"), AlertActionStyle::defaultStyle, std::move(followUp)});
    Platform::shared().ui().presentAlert(std::move(alert));
}

void checkInternetConnection(std::function<void()> onlineAction,
                             std::function<void()> offlineFollowUp) {
    Platform& platform = Platform::shared();
    // The callbacks are moved into the request because this function returns before the answer
    // comes. Whatever they capture must stay valid until then.
    platform.web().get(platform.internetCheckUrl(), [onlineAction = std::move(onlineAction),
                                                     offlineFollowUp = std::move(offlineFollowUp)](
                                                        std::optional<WebResponse> response) {
        bool online = response.has_value();
        // Only the yes-or-no result crosses to the main queue; the status and body of the response
        // play no part.
        MainQueue::shared().async([online, onlineAction, offlineFollowUp] {
            if (online) {
                if (onlineAction) {
                    onlineAction();
                }
            } else {
                showNoInternetAlert(offlineFollowUp);
            }
        });
    });
}

void openRatingPage(RemoteConfigManager& remoteConfig) {
    auto app = remoteConfig.findCurrentApp();
    if (!app) {
        showNoInternetAlert();
        return;
    }
    UiEffects& ui = Platform::shared().ui();
    const std::string& link = app->ratingURLPro;
    // The catalogue's check runs first, so the platform is asked only about links that pass it.
    if (!remoteConfig.isOpenableLink(link) || !ui.canOpenUrl(link)) {
        logLine("RATING: the rating link {} cannot be opened", link);
        return;
    }
    ui.openUrl(link);
    // Reached only after the link was handed over, so refused links leave a log line but no
    // analytics event.
    auto english = app->appName.find("en");
    analytics::tappedRatingInMenu(english != app->appName.end() ? english->second : std::string());
}

void openRatingPage() {
    openRatingPage(RemoteConfigManager::shared());
}

}  // namespace tavo
