/*
 * Turns one tick of a spawner into at most one copied balloon.
 */
#include "level/SpawnTick.hpp"

namespace skypop {

namespace {
constexpr float kHalfWidth = 10;  // the spawn band is 20 units wide around the spawner
}

GameObject* spawnTick(Component& spawner, const BalloonTemplates& ballons) {
    Random& random = spawner.engine().random();
    const std::int32_t r = random.range(0, 6);
    if (r == 0) return nullptr;
    // Draws 1 to 5 map to slots 0 to 4, so a 3 copies ballons[2]; an unset slot ends the tick
    // before an x is drawn.
    const GameObject* original = ballons[static_cast<std::size_t>(r - 1)]->get();
    if (!original) return nullptr;
    const Vec3 at = spawner.object().position();
    const float x = random.range(at.x - kHalfWidth, at.x + kHalfWidth);
    return spawner.scene().instantiate(*original, {x, at.y, at.z});
}

}  // namespace skypop
