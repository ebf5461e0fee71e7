#pragma once

#include <string_view>

namespace tavo {

class CalcManager;
class RemoteConfigManager;
class RatingViewController;

// The process-wide services the screens work with. The app passes the shared instances;
// tests pass their own over a store of their own.
struct ScreenEnvironment {
    CalcManager& calcManager;
    RemoteConfigManager& remoteConfig;
    RatingViewController& rating;

    static ScreenEnvironment shared();
};

// Settings the screens read, with their defaults.
namespace screensetting {
// The invitation link of the community chat.
inline constexpr std::string_view communityChatLinkKey = "communityChatLink";
inline constexpr std::string_view communityChatLinkDefault = "https://discord.gg/tavo";
// The page the internet check requests.
inline constexpr std::string_view internetCheckUrlKey = "internetCheckUrl";
}  // namespace screensetting

// The platform's notification that the app became active.
namespace notification {
inline constexpr std::string_view didBecomeActive = "didBecomeActive";
}  // namespace notification

}  // namespace tavo
