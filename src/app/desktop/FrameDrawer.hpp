#pragma once
// One frame of the game as the player sees it: the scene (backdrop, world, interface), the
// bursts of popped balloons and the adverts on screen, drawn with any SDL renderer (the
// window's, or a software one in the benchmark).

#include <SDL.h>

#include "app/desktop/AdOverlay.hpp"
#include "app/desktop/Painter.hpp"
#include "app/desktop/PopBursts.hpp"
#include "app/desktop/SceneDrawer.hpp"
#include "app/desktop/SpriteCache.hpp"
#include "app/desktop/TextCache.hpp"

namespace skypop {

class Engine;

class FrameDrawer {
public:
    // `outputFormat`: the pixel format the renderer draws into. `fonts` may be null: the
    // frame is drawn without text.
    FrameDrawer(SDL_Renderer* renderer, Uint32 outputFormat, Fonts* fonts);

    // After each frame the engine has stepped: pop bursts, the video's countdown.
    void observe(Engine& engine);
    void draw(Engine& engine, const Letterbox& box);

    // The canvas as of the last frame drawn: where presses land.
    const Letterbox& box() const { return painter_.box(); }
    AdOverlay& adverts() { return adverts_; }
    // The window changed size: textures of the old sizes are not drawn again.
    void resized() { sprites_.clear(); }

private:
    SpriteCache sprites_;
    TextCache texts_;
    Painter painter_;
    SceneDrawer scene_;
    PopBursts bursts_;
    AdOverlay adverts_;
};

}  // namespace skypop
