#pragma once
// The spawn tick both spawners share: one draw in 0..5 picks no balloon (0) or one of the
// five templates, copied at a random x within 10 units of the spawner, at its height.

#include <array>

#include "platform/Platform.hpp"

namespace skypop {

using BalloonTemplates = std::array<const Ref<GameObject>*, 5>;

// The copy, or nullptr when the draw was empty or picked an unset template.
GameObject* spawnTick(Component& spawner, const BalloonTemplates& ballons);

}  // namespace skypop
