/*
 * Adds to the shared full-screen advert a load that always starts afresh and a claim on the
 * screen.
 */
#include "platform/ads/InterstitialAd.hpp"

#include <mutex>
#include <utility>

namespace skypop {

InterstitialAd::InterstitialAd(std::shared_ptr<AdCore> core, std::string unit)
    : FullScreenAd(std::move(core), std::move(unit)) {}

void InterstitialAd::load(const AdRequest& /*request*/) {
    std::lock_guard lock(core().mutex);
    requestLoad();
}

void InterstitialAd::takeScreen() {
    // Sharing ownership keeps the advert alive while it shows, even if the game drops its own
    // pointer.
    core().interstitialOnScreen = std::static_pointer_cast<InterstitialAd>(shared_from_this());
}

Json InterstitialAd::dumpLocked() const {
    return {{"unit", unitLocked()},
            {"state", adStateName(stateLocked())},
            {"shows", showsLocked()},
            {"subscriptions", subscriptionsLocked()}};
}

}  // namespace skypop
