#pragma once
// The level interstitial of "Game": kept loaded from the scene's start, and shown when the
// level table declares a victory (LevelsUp runs ShowInterstitial).

#include "ads/InterstitialAdvert.hpp"
#include "game/GameClasses.hpp"

namespace skypop {

class AdsIntertitialLevels : public InterstitialAdvert<AdsIntertitialLevels> {
public:
    static constexpr const char* kClassName = "AdsIntertitialLevels";
    static void bind(Binder<AdsIntertitialLevels>& b);

    void start() override { Request(); }
};

}  // namespace skypop
