#pragma once
// A timed interstitial: every `reklamsüresi` seconds of game time it asks the SDK to show
// its current advert, whether or not one has loaded.

#include "ads/InterstitialAdvert.hpp"
#include "game/GameClasses.hpp"

namespace skypop {

class AdsInterstitial : public InterstitialAdvert<AdsInterstitial> {
public:
    static constexpr const char* kClassName = "AdsInterstitial";
    static void bind(Binder<AdsInterstitial>& b);

    float reklamsüresi = 0;  // seconds of game time between two show attempts

    void start() override;
    void update() override;

private:
    float now() const { return static_cast<float>(time()); }

    // The next show attempt is due from here. A close does not move it.
    float reklamBelirmeAni = 0;
};

}  // namespace skypop
