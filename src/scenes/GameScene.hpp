#pragma once
// The "Game" scene: one attempt at the level named by the stored "CurrentLevel".

#include "platform/Scene.hpp"

namespace skypop {

void buildGameScene(Scene& scene);

}  // namespace skypop
