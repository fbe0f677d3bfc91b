#pragma once
// The game's scenes by name and build index, and the sound clips they play.

#include "platform/Audio.hpp"
#include "platform/Scene.hpp"

namespace skypop {

// "Menu" (0), "Game" (1), "Endless-Scene" (2); also enrolls every component class, so a
// script can name a class before a scene holding it has loaded.
SceneRegistry gameScenes();
ClipBank gameClips();

}  // namespace skypop
