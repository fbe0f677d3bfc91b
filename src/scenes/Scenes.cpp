#include "scenes/Scenes.hpp"

#include "scenes/Clips.hpp"
#include "scenes/FixtureScenes.hpp"
#include "scenes/GameClasses.hpp"
#include "scenes/GameScene.hpp"

namespace skypop {

void registerScenes(SceneRegistry& scenes) {
    enrollFixtureClasses();
    enrollGameClasses();
    scenes.add("Menu", 0, buildMenuFixture);
    scenes.add("Game", 1, buildGameScene);
    scenes.add("Endless-Scene", 2, buildPlayFixture);
}

void registerClips(ClipBank& clips) {
    addGameClips(clips);
}

}  // namespace skypop
