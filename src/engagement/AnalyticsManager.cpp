/*
 * Turns user actions, calculations and errors into named analytics events with optional JSON
 * parameters. The functions in the analytics namespace build what an event carries and pass it to
 * logEvent, the single place here that reaches the platform's logger. No state is kept between
 * calls, so no event depends on an earlier one.
 */
#include "engagement/AnalyticsManager.hpp"

#include "platform/Platform.hpp"

namespace tavo {

void AnalyticsManager::logEvent(std::string_view name,
                                const std::optional<nlohmann::json>& parameters) {
    Platform::shared().analytics().logEvent(name, parameters);
}

namespace analytics {

namespace {

// Shared by calculate and tappedShare, so both events describe their steps under the same keys. An
// empty list is still sent, with a count of 0.
nlohmann::json stepsParameters(const SolutionSteps& steps) {
    // Each inner pair starts with a string, which makes the JSON value an object. The cast stores
    // the count as a signed integer.
    return {{"solutionSteps", toJson(steps)},
            {"solutionStepsCount", static_cast<std::int64_t>(steps.size())}};
}

}  // namespace

void calculate(const SolutionSteps& steps) {
    AnalyticsManager::logEvent("tavo_calculate", stepsParameters(steps));
}

void gotError(std::string_view errorCase) {
    // The double braces matter: with one pair of braces, key and value would become a two-item
    // array instead of an object.
    AnalyticsManager::logEvent("tavo_got_error", nlohmann::json{{"error_case", errorCase}});
}

void tappedClear() {
    AnalyticsManager::logEvent("tapped_clear");
}

void tappedShare(const SolutionSteps& steps) {
    AnalyticsManager::logEvent("tavo_tapped_share", stepsParameters(steps));
}

void tappedMenuButton() {
    AnalyticsManager::logEvent("tapped_menu_button");
}

void tappedMenuCalculate() {
    AnalyticsManager::logEvent("tapped_menu_calculate");
}

void tappedMenuHistory() {
    AnalyticsManager::logEvent("tapped_menu_history");
}

void tappedOnboarding() {
    AnalyticsManager::logEvent("tapped_onboarding");
}

void tappedPrivacyPolicy() {
    AnalyticsManager::logEvent("tapped_privacy_policy");
}

void tappedDiscord() {
    AnalyticsManager::logEvent("tapped_discord");
}

void tappedRateApp() {
    AnalyticsManager::logEvent("tapped_rate_app");
}

void tappedRatingInMenu(std::string_view appName) {
    AnalyticsManager::logEvent("Tapped Rating in Menu", nlohmann::json{{"tavoApp", appName}});
}

void tappedAppLink(bool hasApp, std::string_view appName) {
    AnalyticsManager::logEvent("Tapped App Link",
                               nlohmann::json{{"has_app", hasApp}, {"tavoApp", appName}});
}

// The map becomes a nested object of strings: an input "a" of "5" is sent as {"a": "5"} under
// "calc_parameters".
void tappedHistoryItem(const std::map<std::string, std::string>& inputParameters,
                       std::string_view latexString) {
    AnalyticsManager::logEvent(
        "tapped_history_item",
        nlohmann::json{{"calc_parameters", inputParameters}, {"latex_string", latexString}});
}

void tappedHistoryDeleteSingleCalc() {
    AnalyticsManager::logEvent("tapped_history_delete_single_calc");
}

void tappedHistoryClear(std::int64_t calculationCount) {
    AnalyticsManager::logEvent("tapped_history_clear",
                               nlohmann::json{{"calc_count", calculationCount}});
}

void tappedRatedApp(double rating) {
    // The rating stays a floating-point number, so half stars are not rounded.
    AnalyticsManager::logEvent("tapped_rated_app",
                               nlohmann::json{{"app", ratedAppCode}, {"rating", rating}});
}

void tappedRatedAppCancel() {
    AnalyticsManager::logEvent("tapped_rated_app_cancel");
}

}  // namespace analytics

}  // namespace tavo
