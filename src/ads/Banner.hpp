#pragma once
// The banner along the top of the screen; it asks the SDK to show it as soon as it is made.

#include "ads/BannerAdvert.hpp"
#include "game/GameClasses.hpp"

namespace skypop {

class Banner : public BannerAdvert<Banner> {
public:
    static constexpr const char* kClassName = "Banner";
    static constexpr BannerPosition kPosition = BannerPosition::Top;
    static constexpr bool kShowsAtStart = true;
    static void bind(Binder<Banner>& b);
};

}  // namespace skypop
