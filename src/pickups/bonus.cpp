/*
 * Handles a tap on a coin by removing it, then paying and chiming through whichever of the manager
 * and sounds are found.
 */
#include "pickups/bonus.hpp"

#include "level/Tags.hpp"
#include "menus/Sounds.hpp"
#include "progress/GameManager.hpp"

namespace skypop {

void bonus::bind(Binder<bonus>&) {}

void bonus::onTap() {
    if (object().tag() != tags::kCoin) return;
    destroy(object());
    if (auto* manager = find<GameManager>()) manager->bonus1();
    if (auto* sounds = find<Sounds>()) sounds->bonusClick();
}

}  // namespace skypop
