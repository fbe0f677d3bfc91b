#include "ads/InterstitialAdvert.hpp"

#include "ads/AdsInterstitial.hpp"
#include "ads/AdsIntertitialLevels.hpp"
#include "platform/ads/AdNetwork.hpp"

namespace skypop {

template <class T>
void InterstitialAdvert<T>::bindUnit(Binder<T>& b) {
    b.template field<std::string>("IdAndroid", &InterstitialAdvert::IdAndroid)
        .method("ShowInterstitial", &T::ShowInterstitial);
}

template <class T>
void InterstitialAdvert<T>::ShowInterstitial() {
    if (const auto& ad = *intersAds) ad->show();
}

template <class T>
void InterstitialAdvert<T>::Request() {
    intersAds = this->ads().createInterstitial(IdAndroid);
    InterstitialAd& ad = **intersAds;
    // The close reaches the handler on the main thread, at the start of a frame. A component
    // gone by then (its scene unloaded under the advert) is left alone.
    ad.onClosed([self = Ref<T>(static_cast<T*>(this))] {
        if (T* component = self.get()) component->InterstitialClosed();
    });
    ad.load(AdRequest{});
}

template class InterstitialAdvert<AdsInterstitial>;
template class InterstitialAdvert<AdsIntertitialLevels>;

}  // namespace skypop
