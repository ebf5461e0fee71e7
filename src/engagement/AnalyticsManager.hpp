#pragma once

#include "core/SolutionStep.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The one way the app's parts report events: hands name and parameters unchanged to the
// platform's event logger. An event without parameters carries no parameter object at all.
class AnalyticsManager {
  public:
    static void logEvent(std::string_view name,
                         const std::optional<nlohmann::json>& parameters = std::nullopt);
};

// Every event of the app, each logged from exactly one function here, so names, parameter
// keys and value types are written down once.
namespace analytics {

// The two-letter code of this app in the family, sent with a rating.
inline constexpr std::string_view ratedAppCode = "AT";

void calculate(const SolutionSteps& steps);                 // "tavo_calculate"
void gotError(std::string_view errorCase);                  // "tavo_got_error"
void tappedClear();                                         // "tapped_clear"
void tappedShare(const SolutionSteps& steps);               // "tavo_tapped_share"
void tappedMenuButton();                                    // "tapped_menu_button"
void tappedMenuCalculate();                                 // "tapped_menu_calculate"
void tappedMenuHistory();                                   // "tapped_menu_history"
void tappedOnboarding();                                    // "tapped_onboarding"
void tappedPrivacyPolicy();                                 // "tapped_privacy_policy"
void tappedDiscord();                                       // "tapped_discord"
void tappedRateApp();                                       // "tapped_rate_app"
void tappedRatingInMenu(std::string_view appName);          // "Tapped Rating in Menu"
void tappedAppLink(bool hasApp, std::string_view appName);  // "Tapped App Link"
void tappedHistoryItem(const std::map<std::string, std::string>& inputParameters,
                       std::string_view latexString);    // "tapped_history_item"
void tappedHistoryDeleteSingleCalc();                    // "tapped_history_delete_single_calc"
void tappedHistoryClear(std::int64_t calculationCount);  // "tapped_history_clear"
void tappedRatedApp(double rating);                      // "tapped_rated_app"
void tappedRatedAppCancel();                             // "tapped_rated_app_cancel"

}  // namespace analytics

}  // namespace tavo
