#pragma once
// What both interstitial components share: one interstitial object of the SDK at a time,
// created and loaded by a request, and replaced by a new request each time the player closes
// a shown advert. The component never learns whether a load succeeded: after a failed one it
// shows nothing more until its scene starts it again. Neither initialises the SDK; the
// banners do that.

#include <memory>
#include <string>

#include "platform/Platform.hpp"
#include "platform/Unshared.hpp"
#include "platform/ads/InterstitialAd.hpp"

namespace skypop {

template <class T>
class InterstitialAdvert : public Behaviour<T> {
public:
    std::string IdAndroid;  // the advert unit, handed to the SDK unchanged

    // Asks the SDK to show the current advert at once, loaded or not: one that has not
    // finished loading shows nothing.
    void ShowInterstitial();

protected:
    // The unit and the show operation, which every interstitial class binds last.
    static void bindUnit(Binder<T>& b);
    // A new object for IdAndroid in place of the current one, with its one subscription to
    // the closed event, loading at once. The object dropped is neither destroyed nor
    // unsubscribed; the SDK lets it go.
    void Request();

private:
    // The player closed a shown advert: the next one starts loading at once.
    void InterstitialClosed() { Request(); }

    Unshared<std::shared_ptr<InterstitialAd>> intersAds;
};

}  // namespace skypop
