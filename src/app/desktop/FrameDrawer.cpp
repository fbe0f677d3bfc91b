#include "app/desktop/FrameDrawer.hpp"

#include "platform/Engine.hpp"

namespace skypop {

namespace {

// The canvas colour under everything, for a scene without a sky.
constexpr Rgba kCanvasColour{122, 190, 240, 255};

}  // namespace

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, Uint32 outputFormat, Fonts* fonts)
    : sprites_(renderer, outputFormat),
      texts_(renderer, fonts),
      painter_(renderer, sprites_, texts_),
      scene_(painter_) {}

void FrameDrawer::observe(Engine& engine) {
    bursts_.observe(engine.scene(), engine.frameCount(), engine.time());
    adverts_.update(engine.ads(), engine.time());
}

void FrameDrawer::draw(Engine& engine, const Letterbox& box) {
    painter_.setBox(box);
    painter_.clearBars();
    if (const Scene* scene = engine.scene()) {
        scene_.drawBackground(*scene, kCanvasColour);
        bursts_.draw(painter_, engine.time());
        scene_.drawInterface(*scene);
    } else {
        painter_.fillCanvas(kCanvasColour);
    }
    adverts_.draw(painter_, engine.ads(), engine.time());
    texts_.endFrame();
    sprites_.endFrame();
}

}  // namespace skypop
