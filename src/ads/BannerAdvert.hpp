#pragma once
// What the top and the bottom banner share. Each owns one screen-wide banner view of the SDK
// while its scene lives: it initialises the SDK, creates and loads the view when its scene
// starts it, reloads the view every 20 seconds of game time and asks the SDK to show it every
// 30, and destroys it with itself. It never learns whether a load succeeded: a failed one
// leaves the strip empty until the next reload. A class T below names its edge
// (`kPosition`) and whether it shows the view at once (`kShowsAtStart`).

#include <memory>
#include <string>

#include "platform/Platform.hpp"
#include "platform/Unshared.hpp"
#include "platform/ads/BannerView.hpp"

namespace skypop {

template <class T>
class BannerAdvert : public Behaviour<T> {
public:
    std::string bannerid;  // the advert unit, handed to the SDK unchanged

    void start() override;
    void update() override;
    void onDestroy() override;

protected:
    // The fields every banner class dumps, in their order.
    static void bindFields(Binder<T>& b);

private:
    static constexpr float kShowInterval = 30;
    static constexpr float kReloadInterval = 20;

    // Game time as the schedules count it.
    float now() const { return static_cast<float>(this->time()); }

    float reklamBelirmeAni = 0;   // the next show call is due from here
    float reklemyenilemenme = 0;  // the next reload is due from here
    Unshared<std::shared_ptr<BannerView>> reklamObjesi;
};

}  // namespace skypop
