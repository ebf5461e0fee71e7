#pragma once

#include "remote/RemoteConfigManager.hpp"

#include <functional>

namespace tavo {

// Requests the internet check page with the platform's web client; the answer is handed to
// the main queue. Any HTTP response runs `onlineAction`; no answer shows the "noInternet"
// alert, whose "OK" runs `offlineFollowUp` when one is given.
void checkInternetConnection(std::function<void()> onlineAction,
                             std::function<void()> offlineFollowUp = {});

// The "noInternet" alert with its single "OK".
void showNoInternetAlert(std::function<void()> followUp = {});

// Opens this app's rating page (its catalogue entry's full-edition rating link) and logs
// "Tapped Rating in Menu". Without a catalogue entry the "noInternet" alert is shown; a link
// the platform cannot open, or that remote data may not open, is left alone.
void openRatingPage(RemoteConfigManager& remoteConfig);
void openRatingPage();

}  // namespace tavo
