#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// One introduction page: an image, its text and the title of its advance button.
struct OnboardingPage {
    std::string imageName;
    std::string text;
    std::string buttonTitle;

    bool operator==(const OnboardingPage&) const = default;
};

// The two introduction page sets: the app introduction (first start, side menu) and the video
// introduction (video strip of the solution screen). Closing either one finishes the
// introduction for good.
class OnboardingManager {
  public:
    static constexpr const char* finishedKey = "isOnboardingFinished";
    static constexpr const char* appSheetIdentifier = "appIntroduction";
    static constexpr const char* videoSheetIdentifier = "videoIntroduction";
    static bool isSheetIdentifier(std::string_view identifier) {
        return identifier == appSheetIdentifier || identifier == videoSheetIdentifier;
    }
    // Stands in the page texts for the app's name.
    static constexpr const char* appNamePlaceholder = "\u00a7appname";

    // The pages with localised texts ("§appname" replaced by the quoted app name) and button
    // titles ("next" on every page but the last, "letsStart" on the last).
    static std::vector<OnboardingPage> appIntroductionPages();
    static std::vector<OnboardingPage> videoIntroductionPages();

    // Present the sets as form sheets by `presenter`.
    static void showAppIntroduction(const std::string& presenter, bool animated);
    static void showVideoIntroduction(const std::string& presenter);

    // The set with `identifier` was closed: dismisses it and records that the introduction is
    // finished.
    static void close(const std::string& identifier);

    // The sheet content of a page set, with its look.
    static nlohmann::json pagesJson(const std::vector<OnboardingPage>& pages);
};

}  // namespace tavo
