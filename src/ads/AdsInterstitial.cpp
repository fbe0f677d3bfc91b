#include "ads/AdsInterstitial.hpp"

namespace skypop {

void AdsInterstitial::bind(Binder<AdsInterstitial>& b) {
    b.field("reklamsüresi", &AdsInterstitial::reklamsüresi)
        .field("reklamBelirmeAni", &AdsInterstitial::reklamBelirmeAni);
    bindUnit(b);
}

void AdsInterstitial::start() {
    reklamBelirmeAni = now() + reklamsüresi;
    Request();
}

// The next attempt counts from this frame, not from the time it was due.
void AdsInterstitial::update() {
    const float at = now();
    if (at >= reklamBelirmeAni) {
        reklamBelirmeAni = at + reklamsüresi;
        ShowInterstitial();
    }
    wakeAt(reklamBelirmeAni);
}

}  // namespace skypop
