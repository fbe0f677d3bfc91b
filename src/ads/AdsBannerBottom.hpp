#pragma once
// The banner along the bottom of the screen; its first show call waits for the first show
// time, 30 seconds after its start.

#include "ads/BannerAdvert.hpp"
#include "game/GameClasses.hpp"

namespace skypop {

class AdsBannerBottom : public BannerAdvert<AdsBannerBottom> {
public:
    static constexpr const char* kClassName = "AdsBannerBottom";
    static constexpr BannerPosition kPosition = BannerPosition::Bottom;
    static constexpr bool kShowsAtStart = false;
    static void bind(Binder<AdsBannerBottom>& b);
};

}  // namespace skypop
