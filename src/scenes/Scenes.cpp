#include "scenes/Scenes.hpp"

#include "scenes/Clips.hpp"
#include "scenes/EndlessScene.hpp"
#include "scenes/FixtureScenes.hpp"
#include "scenes/GameClasses.hpp"
#include "scenes/GameScene.hpp"

namespace skypop {

SceneRegistry gameScenes() {
    enrollFixtureClasses();
    enrollGameClasses();
    SceneRegistry scenes;
    scenes.add("Menu", 0, buildMenuFixture);
    scenes.add("Game", 1, buildGameScene);
    scenes.add("Endless-Scene", 2, buildEndlessScene);
    return scenes;
}

ClipBank gameClips() {
    ClipBank clips;
    addGameClips(clips);
    return clips;
}

}  // namespace skypop
