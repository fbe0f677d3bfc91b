#pragma once
// The "Menu" scene: the title screen and its panels (levels, shop, inventory, endless mode,
// settings, quit), the level grid with its locks and stars, the coin balance and the tune.

#include "platform/Scene.hpp"

namespace skypop {

void buildMenuScene(Scene& scene);

}  // namespace skypop
