/*
 * Bundles an engine with its store and audio device for running without a display.
 */
#include "platform/Headless.hpp"

#include <stdexcept>
#include <string>

namespace skypop {

Headless::Headless(SceneRegistry registry, ClipBank clipBank, EngineOptions options)
    : scenes(std::move(registry)),
      clips(std::move(clipBank)),
      engine(scenes, prefs, audio, options) {}

Scene& Headless::open(std::string_view name) {
    if (!engine.loadScene(name)) throw std::invalid_argument("no scene " + std::string(name));
    // One step is enough: the load finishes at its end, so the new scene's updates first run in
    // the next step.
    engine.step();
    return scene();
}

void Headless::step(int frames) {
    for (int i = 0; i < frames; ++i) engine.step();
}

}  // namespace skypop
