#include "ads/BannerAdvert.hpp"

#include "ads/AdsBannerBottom.hpp"
#include "ads/Banner.hpp"
#include "platform/ads/AdNetwork.hpp"

namespace skypop {

template <class T>
void BannerAdvert<T>::bindFields(Binder<T>& b) {
    b.template field<float>("reklamBelirmeAni", &BannerAdvert::reklamBelirmeAni)
        .template field<float>("reklemyenilemenme", &BannerAdvert::reklemyenilemenme)
        .template field<std::string>("bannerid", &BannerAdvert::bannerid);
}

template <class T>
void BannerAdvert<T>::start() {
    AdNetwork& sdk = this->ads();
    // Nothing waits for the initialisation to complete; the view is made and loaded at once.
    sdk.initialize([] {});
    const float at = now();
    reklamBelirmeAni = at + kShowInterval;
    reklemyenilemenme = at + kReloadInterval;
    reklamObjesi = sdk.createBanner(bannerid, AdSize::ScreenWide, T::kPosition);
    BannerView& view = **reklamObjesi;
    view.load(AdRequest{});
    if constexpr (T::kShowsAtStart) view.show();
}

// Each next due time counts from this frame, so however long a frame was, it makes at most
// one reload and one show call, the reload first.
template <class T>
void BannerAdvert<T>::update() {
    BannerView* view = reklamObjesi->get();
    if (!view) return;
    const float at = now();
    if (at >= reklemyenilemenme) {
        reklemyenilemenme = at + kReloadInterval;
        view->load(AdRequest{});
    }
    if (at >= reklamBelirmeAni) {
        reklamBelirmeAni = at + kShowInterval;
        view->show();
    }
    this->wakeAt(std::min(reklemyenilemenme, reklamBelirmeAni));
}

template <class T>
void BannerAdvert<T>::onDestroy() {
    if (const auto& view = *reklamObjesi) view->destroy();
    reklamObjesi = nullptr;
}

template class BannerAdvert<Banner>;
template class BannerAdvert<AdsBannerBottom>;

}  // namespace skypop
