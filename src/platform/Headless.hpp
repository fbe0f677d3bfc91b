#pragma once
// An engine with nothing to show: an in-memory store and a silent audio device. The tests and
// the benchmarks play on this.

#include <string_view>

#include "platform/Engine.hpp"

namespace skypop {

class Headless {
public:
    explicit Headless(SceneRegistry scenes, ClipBank clips = {}, EngineOptions options = {});

    // Loads a scene and runs the frame at whose end it is built and started.
    Scene& open(std::string_view name);
    void step(int frames = 1);
    Scene& scene() const { return *engine.scene(); }

    SceneRegistry scenes;
    ClipBank clips;
    MemoryPrefStore prefs;
    RecordingAudioDevice audio{clips};
    Engine engine;
};

}  // namespace skypop
