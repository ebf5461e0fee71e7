/*
 * Checks the two sets of introduction pages and the sheets that show them. The first test switches
 * the shared Localization to a row's language, builds the pages and compares images, texts and
 * button titles. The second shows both sheets, reads what the recording UI and settings hold, then
 * closes one sheet and expects the finished flag.
 */
#include "core/LocalizedString.hpp"
#include "engagement/OnboardingManager.hpp"
#include "platform/ServiceTestSupport.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

class OnboardingTest : public testing::PlatformTest {
  protected:
    // The language belongs to a shared object that outlives the test, so it is set back to
    // English; otherwise a test that runs later in the same process could start in German.
    void TearDown() override {
        Localization::shared().setLanguage("en");
        PlatformTest::TearDown();
    }
};

TEST_F(OnboardingTest, PagesCarryImagesTextsAndButtonTitles) {
    struct Case {
        const char* language;
        // A function pointer rather than a finished list, because the texts depend on the
        // language, which is set only when the row runs.
        std::vector<OnboardingPage> (*pages)();
        std::vector<std::string> images;
        std::string firstText;
        std::string next;
        std::string last;
    };
    const std::vector<Case> cases = {
        {"en",
         &OnboardingManager::appIntroductionPages,
         {"main_onboarding_1", "single_onboarding_2", "single_onboarding_3", "single_onboarding_4",
          "main_onboarding_4"},
         "Welcome to \"Arbitrary Triangle\"! Type the values of your triangle that you know "
         "with the keypad.",
         "Next",
         "Let's start"},
        {"de",
         &OnboardingManager::appIntroductionPages,
         {"main_onboarding_1", "single_onboarding_2", "single_onboarding_3", "single_onboarding_4",
          "main_onboarding_4"},
         "Willkommen bei \"Allgemeines Dreieck\"! Tippe die Werte deines Dreiecks, die du "
         "kennst, mit dem Tastenfeld ein.",
         "Weiter",
         "Los geht's"},
        {"en",
         &OnboardingManager::videoIntroductionPages,
         {"onboarding_youtube_1", "onboarding_youtube_2", "onboarding_youtube_3",
          "onboarding_youtube_4", "onboarding_youtube_5"},
         "Stuck on a step? Tutorial videos explain the topic.",
         "Next",
         "Let's start"},
    };
    for (const auto& [language, pagesOf, images, firstText, next, last] : cases) {
        Localization::shared().setLanguage(language);
        auto pages = pagesOf();
        ASSERT_EQ(pages.size(), images.size());
        for (std::size_t index = 0; index < pages.size(); ++index) {
            EXPECT_EQ(pages[index].imageName, images[index]);
            // The app name placeholder must have been replaced in the text of every page, not just
            // the first, which is compared in full below.
            EXPECT_EQ(pages[index].text.find("\u00a7appname"), std::string::npos);
            // With five pages, indexes 0 to 3 carry the "next" title and index 4 the closing one.
            EXPECT_EQ(pages[index].buttonTitle, index + 1 == pages.size() ? last : next);
        }
        EXPECT_EQ(pages[0].text, firstText) << language;
    }
}

TEST_F(OnboardingTest, ClosingEitherSetFinishesTheIntroduction) {
    OnboardingManager::showAppIntroduction("AppNavigationDrawerController", false);
    OnboardingManager::showVideoIntroduction("SolutionViewController");
    ASSERT_EQ(ui().sheets.size(), 2u);
    EXPECT_FALSE(ui().sheets[0].animated);
    EXPECT_TRUE(ui().sheets[1].animated);
    EXPECT_EQ(ui().sheets[0].style, SheetStyle::formSheet);
    EXPECT_EQ(ui().sheets[1].content["pages"].size(), 5u);
    EXPECT_EQ(ui().sheets[0].content["tintColor"], "#fa693b");
    // Showing the sheets must not count as finishing; closing the video sheet alone is enough to
    // set the flag.
    EXPECT_FALSE(settings().flag(OnboardingManager::finishedKey));
    OnboardingManager::close(OnboardingManager::videoSheetIdentifier);
    EXPECT_TRUE(settings().flag(OnboardingManager::finishedKey));
    EXPECT_EQ(ui().calls.back().kind, "dismiss");
}

}  // namespace
}  // namespace tavo
