#pragma once
// The credit pickup: one video credit ("Rewarded") however it goes - tapped, taken by a wall
// or a power-up, or torn down with its scene.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class RewardedBonus : public Behaviour<RewardedBonus> {
public:
    static constexpr const char* kClassName = "RewardedBonus";
    static void bind(Binder<RewardedBonus>& b);

    void onTap() override;
    void onDestroy() override;
};

}  // namespace skypop
