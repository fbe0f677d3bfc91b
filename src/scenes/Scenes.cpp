/*
 * Builds and returns by value the tables the engine side reads: a registry holding the component
 * classes, the three scenes with their build indices and builder functions, and the sprite ids,
 * plus the clip bank.
 */
#include "scenes/Scenes.hpp"

#include "scenes/Art.hpp"
#include "scenes/Clips.hpp"
#include "scenes/EndlessScene.hpp"
#include "scenes/GameClasses.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/MenuScene.hpp"

namespace skypop {

SceneRegistry gameScenes() {
    SceneRegistry scenes;
    scenes.classes(gameClasses());
    scenes.add("Menu", 0, buildMenuScene);
    scenes.add("Game", 1, buildGameScene);
    scenes.add("Endless-Scene", 2, buildEndlessScene);
    scenes.sprites(spriteIds());
    return scenes;
}

ClipBank gameClips() {
    ClipBank clips;
    addGameClips(clips);
    return clips;
}

}  // namespace skypop
