#include "core/LocalizedString.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(LocalizedString, ShowsTheTranslationOrTheKey) {
    Localization::shared().setLanguage("en");
    EXPECT_EQ(LocalizedString(catalog::recommendedVideoIfUnclear), "Recommended video if unclear");
    EXPECT_EQ(LocalizedString(catalog::searchedVariables), "Searched variables");
    EXPECT_EQ(LocalizedString("no such key"), "no such key");

    Localization::shared().setLanguage("xx");
    EXPECT_EQ(LocalizedString(catalog::recommendedVideoIfUnclear), "recommendedVideoIfUnclear");
    Localization::shared().setLanguage("en");
}

TEST(LocalizedString, RefusesALanguageThatIsAPath) {
    Localization::shared().setLanguage("../strings/en");
    EXPECT_EQ(LocalizedString(catalog::recommendedVideoIfUnclear), "recommendedVideoIfUnclear");
    Localization::shared().setLanguage("en");
}

}  // namespace
}  // namespace tavo
