/*
 * Builds the two sets of introduction pages and shows them as sheets. A table of image names and
 * text keys goes through makePages, which localises it, then through pagesJson, which adds the
 * look, and present hands the result to the platform. Both sets share one finished flag, written
 * by close and not when a sheet is shown.
 */
#include "engagement/OnboardingManager.hpp"

#include "core/LocalizedString.hpp"
#include "numbers/TextReplace.hpp"
#include "platform/Platform.hpp"
#include "screens/ColorManager.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace tavo {

namespace {

using PageKeys = std::array<std::pair<std::string_view, std::string_view>, 5>;

// Each pair holds an image name and the key of its text, in display order. Image numbers do not
// follow page numbers: the fifth page uses "main_onboarding_4".
constexpr PageKeys appPageKeys = {{
    {"main_onboarding_1", "onboardingA"},
    {"single_onboarding_2", "onboardingB"},
    {"single_onboarding_3", "onboardingC"},
    {"single_onboarding_4", "onboardingD"},
    {"main_onboarding_4", "onboardingE"},
}};

constexpr PageKeys videoPageKeys = {{
    {"onboarding_youtube_1", "onboardingYoutube1"},
    {"onboarding_youtube_2", "onboardingYoutube2"},
    {"onboarding_youtube_3", "onboardingYoutube3"},
    {"onboarding_youtube_4", "onboardingYoutube4"},
    {"onboarding_youtube_5", "onboardingYoutube5"},
}};

// Looks the texts up on each call, so nothing is cached between two presentations.
std::vector<OnboardingPage> makePages(const PageKeys& keys) {
    std::string quotedName = "\"" + LocalizedString("Arbitrary Triangle") + "\"";
    std::vector<OnboardingPage> pages;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        std::string text = LocalizedString(keys[index].second);
        // Runs after localisation because the placeholder stands inside the looked-up text, where
        // a translation can place it freely.
        replaceAll(text, OnboardingManager::appNamePlaceholder, quotedName);
        // With five keys, index 4 gives 5 == 5 and gets "letsStart"; indices 0 to 3 get "next".
        bool last = index + 1 == keys.size();
        pages.push_back({std::string(keys[index].first), std::move(text),
                         LocalizedString(last ? "letsStart" : "next")});
    }
    return pages;
}

// The identifier given here is the one close needs later to dismiss the same sheet.
void present(const char* identifier, const std::string& presenter, bool animated,
             const std::vector<OnboardingPage>& pages) {
    Sheet sheet;
    sheet.identifier = identifier;
    sheet.presenter = presenter;
    sheet.style = SheetStyle::formSheet;
    sheet.animated = animated;
    sheet.content = OnboardingManager::pagesJson(pages);
    Platform::shared().ui().presentSheet(std::move(sheet));
}

}  // namespace

std::vector<OnboardingPage> OnboardingManager::appIntroductionPages() {
    return makePages(appPageKeys);
}

std::vector<OnboardingPage> OnboardingManager::videoIntroductionPages() {
    return makePages(videoPageKeys);
}

void OnboardingManager::showAppIntroduction(const std::string& presenter, bool animated) {
    present(appSheetIdentifier, presenter, animated, appIntroductionPages());
}

void OnboardingManager::showVideoIntroduction(const std::string& presenter) {
    present(videoSheetIdentifier, presenter, true, videoIntroductionPages());
}

// The flag is set whichever identifier is passed, as no check is made here; isSheetIdentifier is
// the test for a valid one.
void OnboardingManager::close(const std::string& identifier) {
    Platform::shared().ui().dismissSheet(identifier, true);
    Platform::shared().settings().setValue(finishedKey, true);
}

nlohmann::json OnboardingManager::pagesJson(const std::vector<OnboardingPage>& pages) {
    // Starts as an explicit array so that an empty page set gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& page : pages) {
        list.push_back(
            {{"image", page.imageName}, {"text", page.text}, {"button", page.buttonTitle}});
    }
    // Read once while the content is built, so a later switch of mode does not alter content
    // already handed over.
    bool dark = Platform::shared().ui().isDarkMode();
    return {
        {"pages", std::move(list)},
        {"tintColor", ColorManager::shared().hexColor(102).value_or("")},
        {"textColor", "label"},
        {"backgroundColor", "systemBackground"},
        {"titleFont", "title1"},
        {"textFont", "body"},
        {"buttonFont", {{"size", 20}, {"weight", "semibold"}}},
        // A light grey shadow one point down with radius 1, outside dark mode only.
        {"buttonShadow",
         dark ? nlohmann::json(nullptr)
              : nlohmann::json{{"color", "lightGray"}, {"offsetY", 1}, {"radius", 1}}},
    };
}

}  // namespace tavo
