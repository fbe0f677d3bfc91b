#pragma once
// Everything a front end shows of one engine, and where the player's presses go. A front end
// steps the engine, calls observe() after each frame, rasterises frame() when it differs from
// the last one drawn (RedrawCheck), and hands presses and the back action here (focus changes
// go straight to the engine as application events). It names nothing of the game.

#include "platform/Engine.hpp"
#include "view/AdOverlay.hpp"
#include "view/CoinFloats.hpp"
#include "view/DrawList.hpp"
#include "view/PopBursts.hpp"

namespace skypop {

class Presentation {
public:
    // After each frame the engine has stepped (twice for one frame is harmless): the bursts
    // of what it popped or cleared, the coins it paid, the rewarded video's countdown.
    void observe(Engine& engine);
    // The frame's draw list: the field (canvas colour, backdrop, world), the bursts, the
    // interface, a notice while progress is not saved, the adverts and their hit boxes, less
    // what an opaque item drawn later hides whole. Valid until the next call, or until the
    // engine steps.
    const DrawList& frame(const Engine& engine);

    // A press and its release on the canvas: an advert on screen takes them, else the game.
    void press(Engine& engine, Vec2 canvasPoint);
    void release(Engine& engine, Vec2 canvasPoint);
    // Closes a full-screen advert, else tells the game (AppEvent::Back).
    void back(Engine& engine);

    const PopBursts& bursts() const { return bursts_; }
    const CoinFloats& coinFloats() const { return coins_; }

private:
    PopBursts bursts_;
    CoinFloats coins_;
    AdOverlay adverts_;
    DrawList list_;
    bool pressTaken_ = false;  // the advert took the press, so it takes the release too
};

}  // namespace skypop
