/*
 * Checks that the analytics functions log the expected event names and JSON parameters, and that
 * numbers keep their integer or floating kind. The first test walks a table in which a stored
 * lambda makes the call and the row holds the expected name and parameters. The calls end up in
 * the recording event service that the fixture exposes as events(), and that record grows through
 * the whole test.
 */
#include "engagement/AnalyticsManager.hpp"
#include "platform/ServiceTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tavo {
namespace {

using AnalyticsTest = testing::PlatformTest;

TEST_F(AnalyticsTest, EventsCarryTheirExactNamesAndParameters) {
    const SolutionSteps steps = {SolutionStep::formula("Given", "a = 5")};
    struct Case {
        std::function<void()> log;
        std::string name;
        // No value means the event is logged without parameters, which differs from an empty JSON
        // object.
        std::optional<nlohmann::json> parameters;
    };
    const std::vector<Case> cases = {
        {[&] { analytics::calculate(steps); }, "tavo_calculate",
         nlohmann::json{{"solutionSteps", {{{"title", "Given"}, {"latexString", "a = 5"}}}},
                        {"solutionStepsCount", 1}}},
        {[] { analytics::tappedShare({}); }, "tavo_tapped_share",
         nlohmann::json{{"solutionSteps", nlohmann::json::array()}, {"solutionStepsCount", 0}}},
        {[] { analytics::gotError("xMustBeGreaterThanY\u00a7a + b\u00a7c"); }, "tavo_got_error",
         nlohmann::json{{"error_case", "xMustBeGreaterThanY\u00a7a + b\u00a7c"}}},
        {[] { analytics::tappedClear(); }, "tapped_clear", std::nullopt},
        {[] { analytics::tappedMenuButton(); }, "tapped_menu_button", std::nullopt},
        {[] { analytics::tappedMenuCalculate(); }, "tapped_menu_calculate", std::nullopt},
        {[] { analytics::tappedMenuHistory(); }, "tapped_menu_history", std::nullopt},
        {[] { analytics::tappedOnboarding(); }, "tapped_onboarding", std::nullopt},
        {[] { analytics::tappedPrivacyPolicy(); }, "tapped_privacy_policy", std::nullopt},
        {[] { analytics::tappedDiscord(); }, "tapped_discord", std::nullopt},
        {[] { analytics::tappedRateApp(); }, "tapped_rate_app", std::nullopt},
        {[] { analytics::tappedRatingInMenu(""); }, "Tapped Rating in Menu",
         nlohmann::json{{"tavoApp", ""}}},
        {[] { analytics::tappedAppLink(true, "Sphere"); }, "Tapped App Link",
         nlohmann::json{{"has_app", true}, {"tavoApp", "Sphere"}}},
        {[] {
             analytics::tappedHistoryItem({{"a", "5"}}, "a=5");
         },
         "tapped_history_item",
         nlohmann::json{{"calc_parameters", {{"a", "5"}}}, {"latex_string", "a=5"}}},
        {[] { analytics::tappedHistoryDeleteSingleCalc(); }, "tapped_history_delete_single_calc",
         std::nullopt},
        {[] { analytics::tappedHistoryClear(0); }, "tapped_history_clear",
         nlohmann::json{{"calc_count", 0}}},
        {[] { analytics::tappedRatedApp(4.5); }, "tapped_rated_app",
         nlohmann::json{{"app", "AT"}, {"rating", 4.5}}},
        {[] { analytics::tappedRatedAppCancel(); }, "tapped_rated_app_cancel", std::nullopt},
    };
    for (const auto& [log, name, parameters] : cases) {
        log();
        // The record isn't cleared between rows, so the event just logged is the last one.
        auto logged = events().events();
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back().name, name);
        EXPECT_EQ(logged.back().parameters, parameters) << name;
    }
    // The loop looks only at the newest event, so a call that logged twice would pass there;
    // comparing the totals catches it.
    EXPECT_EQ(events().events().size(), cases.size()) << "one event per call";
}

TEST_F(AnalyticsTest, CountsAndRatingsKeepTheirNumberKinds) {
    analytics::tappedHistoryClear(3);
    // A whole number is passed on purpose: nlohmann::json treats 4 and 4.0 as equal, so a
    // comparison of values wouldn't notice a rating stored as an integer.
    analytics::tappedRatedApp(4);
    auto logged = events().events();
    EXPECT_TRUE(logged[0].parameters->at("calc_count").is_number_integer());
    EXPECT_TRUE(logged[1].parameters->at("rating").is_number_float());
}

}  // namespace
}  // namespace tavo
