#pragma once
// Scenes on a headless engine with an in-memory store, played through the engine's own
// clicks, taps and contacts: a play scene, "Game" or "Endless-Scene", with an empty "Menu" so
// that leaving a play scene can be seen, and the lookups and checks every scene's tests use.

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/script/Driver.hpp"
#include "endless/BallonControl4Endless.hpp"
#include "level/BallonControl.hpp"
#include "level/Spawner4Levels.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "scenes/EndlessScene.hpp"
#include "scenes/GameClasses.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"

namespace skypop {

inline const ClipBank& sharedClips() {
    static const ClipBank clips = gameClips();
    return clips;
}

// A scene that builds nothing: where a test only needs to see that a scene was left.
inline void emptyScene(Scene&) {}

struct SceneFixture : Headless {
    explicit SceneFixture(SceneRegistry scenes, EngineOptions options = {})
        : Headless(std::move(scenes), sharedClips(), options) {}
    template <class T>
    T& the() {
        T* c = scene().find<T>();
        if (!c) throw std::runtime_error(std::string("no ") + T::kClassName);
        return *c;
    }
    // Any object of the scene by name, shown or not.
    GameObject& named(const std::string& name) {
        for (GameObject* o : scene().objects()) {
            if (o->name() == name) return *o;
        }
        throw std::runtime_error("no object named " + name);
    }
    void click(const std::string& button) {
        engine.click(button);
        step();
    }
    // What the player does outside the field, as a front end hands it to the engine.
    void tell(AppEvent event) {
        engine.applicationEvent(event);
        step();
    }
    bool active(const Ref<GameObject>& o) { return o.get() && o.get()->activeSelf(); }
};

// A button's binding resolves as the engine resolves it on a click.
inline bool bindingResolves(const std::string& binding) {
    return resolveBinding(gameClasses(), binding).has_value();
}

struct Game : SceneFixture {
    explicit Game(SceneBuilder build = buildGameScene, EngineOptions options = {})
        : Game("Game", std::move(build), options) {}
    // The scene under its own name and build index ("Game" 1, "Endless-Scene" 2), built of
    // `classes`.
    Game(const std::string& name, SceneBuilder build, EngineOptions options,
         Classes classes = gameClasses())
        : SceneFixture(SceneRegistry()
                           .classes(std::move(classes))
                           .add("Menu", 0, emptyScene)
                           .add(name, name == "Endless-Scene" ? 2 : 1, std::move(build)),
                       options),
          sceneName(name) {}
    void load() { open(sceneName); }
    // The balloons in play; a credit pickup shares their tag but is no balloon.
    std::vector<GameObject*> balloons() {
        std::vector<GameObject*> out;
        for (GameObject* o : scene().findWithTag("Enemy")) {
            if (o->get<BallonControl>() || o->get<BallonControl4Endless>()) out.push_back(o);
        }
        return out;
    }
    // The oldest balloon in play, waiting up to ten seconds for one.
    GameObject* nextBalloon() {
        for (int i = 0; i < 600 && balloons().empty(); ++i) step();
        return balloons().empty() ? nullptr : balloons().front();
    }
    // A fresh balloon in the middle of the field, as the level spawner would make it.
    GameObject& balloonOnField() {
        return *scene().instantiate(*the<Spawner4Levels>().ballon0.get(), {});
    }
    void pop(GameObject& balloon) {
        engine.tapObject(balloon.id());
        step();
    }
    // Places the object on the top wall; the next frame's contacts see it there.
    void escape(GameObject& balloon) {
        balloon.setPosition(balloon.position().x, 8.0f);
        step();
    }
    std::int32_t coins() { return prefs.getInt("Coin"); }

    std::string sceneName;
};

struct Endless : Game {
    explicit Endless(SceneBuilder build = buildEndlessScene, EngineOptions options = {})
        : Game("Endless-Scene", std::move(build), options) {}
};

// A script played by the driver over the game's own scenes.
struct Driven {
    int code = -1;
    std::string errors;
    std::vector<Json> printed;  // one JSON object a printed line
};

inline Driven drive(const std::string& script) {
    Headless h(gameScenes(), sharedClips());
    Driven run;
    Driver driver(h.engine, [&run](const Json& j) { run.printed.push_back(j); });
    std::istringstream in(script);
    std::ostringstream errors;
    run.code = driver.runScript(in, errors);
    run.errors = errors.str();
    return run;
}

inline void storeLevel(Game& g, std::int32_t coins, std::int32_t current, std::int32_t max) {
    g.prefs.setInt("Coin", coins);
    g.prefs.setInt("CurrentLevel", current);
    g.prefs.setInt("MaxLevel", max);
}

}  // namespace skypop
