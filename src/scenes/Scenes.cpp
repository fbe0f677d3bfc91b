#include "scenes/Scenes.hpp"

#include "scenes/Clips.hpp"
#include "scenes/FixtureScenes.hpp"

namespace skypop {

void registerScenes(SceneRegistry& scenes) {
    enrollFixtureClasses();
    scenes.add("Menu", 0, buildMenuFixture);
    scenes.add("Game", 1, buildPlayFixture);
    scenes.add("Endless-Scene", 2, buildPlayFixture);
}

void registerClips(ClipBank& clips) {
    addGameClips(clips);
}

}  // namespace skypop
