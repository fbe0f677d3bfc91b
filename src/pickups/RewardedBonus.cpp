/*
 * Pays the credit from onDestroy alone; a tap merely destroys the object, so adding credit there
 * too would pay twice.
 */
#include "pickups/RewardedBonus.hpp"

#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

void RewardedBonus::bind(Binder<RewardedBonus>&) {}

void RewardedBonus::onTap() {
    destroy(object());
}

void RewardedBonus::onDestroy() {
    PrefStore& p = prefs();
    p.setInt(keys::kRewarded, clampedAdd(p.getInt(keys::kRewarded), 1));
}

}  // namespace skypop
