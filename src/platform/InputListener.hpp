#pragma once
// Everything from outside that decides a game, as the engine takes it in: the frames, the input
// a front end hands over between frames, and what the advertiser's side of the ad network does
// (a script's or the front end's commands, and the answers of the auto mode's worker, taken in
// on the main thread at the start of a frame). A recording listens here (Engine::
// setInputListener); with the seed, the frame rate and the starting store it is the whole game.
// Every call comes on the main thread, between frames or as a frame begins, in the order the
// game meets them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Events.hpp"
#include "platform/Vec.hpp"

namespace skypop {

class InputListener {
public:
    virtual ~InputListener() = default;

    // A frame begins: what was told since the last one reaches the game in it.
    virtual void frameBegins() = 0;

    // Input for the next frame.
    virtual void sceneLoadAsked(std::string_view scene) = 0;
    virtual void pointerDown(Vec2 canvasPoint) = 0;
    virtual void pointerUp(Vec2 canvasPoint) = 0;
    virtual void applicationEvent(AppEvent event) = 0;

    // The advertiser's side, in effect at once. A fill names a kind ("banner", "interstitial",
    // "rewarded", "all") and, for one advert alone, its place from 1 among those of its kind
    // as the network lists them (AdNetwork::dump).
    virtual void adsFilled(std::string_view kind, std::optional<int> place) = 0;
    virtual void adsFailed(std::string_view kind, std::string_view message) = 0;
    virtual void adClosed() = 0;
    virtual void adRewarded(std::string_view type, double amount) = 0;
    virtual void adLeft() = 0;
};

}  // namespace skypop
