#pragma once
// An interstitial object of the SDK: one full-screen advert for one unit. It is loaded,
// shown once the advert has arrived, and closed by the player; its closed event reaches the
// game's handlers on the main thread.

#include <memory>
#include <string>

#include "platform/Json.hpp"
#include "platform/ads/AdCore.hpp"
#include "platform/ads/AdTypes.hpp"
#include "platform/ads/FullScreenAd.hpp"

namespace skypop {

class InterstitialAd final : public FullScreenAd {
public:
    // Made by AdNetwork::createInterstitial.
    InterstitialAd(std::shared_ptr<AdCore> core, std::string unit);

    // Returns at once; the result shows in state(). Each load starts afresh: an advert
    // loaded before is dropped. A load asked for while the advert is on screen starts when
    // the player closes it.
    void load(const AdRequest& request);
    const std::string& unit() const { return unitLocked(); }

private:
    friend class AdNetwork;
    // The network holds the shown interstitial itself, as an SDK does.
    void takeScreen() override;
    Json dumpLocked() const;
};

}  // namespace skypop
