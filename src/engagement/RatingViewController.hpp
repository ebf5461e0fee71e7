#pragma once

#include "remote/RemoteConfigManager.hpp"
#include "screens/ThemeView.hpp"

#include <cstdint>
#include <string>

namespace tavo {

// The rating prompt: after a number of visits to the input screen it asks for stars and
// sends satisfied users to the app's rating page. Shown at most once per process, never
// again once the user has rated. Main queue only.
class RatingViewController {
  public:
    static constexpr const char* counterKey = "counterForRating";
    static constexpr const char* ratingDoneKey = "isRatingAlreadyDone";
    static constexpr std::int64_t visitsBeforePrompt = 5;
    // Stars from which the user is sent to the rating page.
    static constexpr double goodRating = 4;
    // The star control offers 0 to 5 stars.
    static constexpr double maximumStars = 5;
    static bool isStarValue(double stars) { return stars >= 0 && stars <= maximumStars; }
    // The identifier of the prompt's sheet.
    static constexpr const char* sheetIdentifier = "RatingViewController";

    static RatingViewController& shared();

    // `remoteConfig` finds this app's rating page on "Send".
    explicit RatingViewController(RemoteConfigManager& remoteConfig);

    bool isShownInSession = false;
    std::int64_t _counterForRating = visitsBeforePrompt;
    // The screen that presents the prompt.
    std::string viewController;

    // The visits left: the stored counter when there is one, otherwise the field's value,
    // which is then stored.
    std::int64_t counterForRating();

    // Called each time the input screen has appeared; presents the prompt on the main queue
    // when the counter runs out.
    void maybeShowRatingPrompt(const std::string& presenter);

    // When the prompt's view is loaded: texts, theme, corner radius; marks it shown.
    void viewDidLoad();

    void cancel();
    void send(double stars);

    // The prompt's views with their theme data.
    const ThemeView& view() const { return view_; }

  private:
    void setCounter(std::int64_t counter);
    void showThanksAlert();

    RemoteConfigManager& remoteConfig_;
    ThemeView view_;
};

}  // namespace tavo
