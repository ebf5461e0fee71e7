/*
 * Bundles the shared service instances into one value; its members are references, so copies reach
 * the same services.
 */
#include "screens/ScreenEnvironment.hpp"

#include "engagement/RatingViewController.hpp"
#include "history/CalcManager.hpp"
#include "remote/RemoteConfigManager.hpp"

namespace tavo {

ScreenEnvironment ScreenEnvironment::shared() {
    return {CalcManager::shared(), RemoteConfigManager::shared(), RatingViewController::shared()};
}

}  // namespace tavo
