#pragma once
// What passes between the game and its front ends besides the state itself.
//
// Engine events go out: what happened in a frame that the state after it cannot tell. A
// balloon that is gone may have been popped (it bursts on screen) or have escaped (it does
// not). Game code posts them where they happen (Component::postEvent); the engine keeps the
// list of one frame, from the start of its step to the start of the next, and front ends read
// it after the step (Engine::events), as Box2D hands out its begin-contact events.
//
// Application events come in: what the player does outside the field. A front end hands them
// to the engine (Engine::applicationEvent), which delivers them at the next frame, with the
// other input, to every live component that overrides Component::onApplicationEvent.

#include <cstdint>
#include <string_view>

#include "platform/Sprite.hpp"
#include "platform/Vec.hpp"

namespace skypop {

enum class EventKind : std::uint8_t {
    Popped,   // the player popped it (a balloon, a pickup taken by a tap)
    Escaped,  // it left the field through one of its edges, out of view
    Cleared,  // a power-up took it off the field
};

struct Event {
    EventKind kind;
    std::uint64_t object;  // the id of the object it happened to
    Vec2 at;               // where it was, in world units
    Sprite sprite;         // what it showed (its SpriteRenderer's sprite), or none
    Vec2 size;             // the world size that sprite was drawn at
};

enum class AppEvent : std::uint8_t {
    FocusLost,      // the window or tab went to the background
    FocusRegained,  // it came back
    Back,           // Escape on the desktop, the back gesture on a phone
};

inline constexpr AppEvent kAppEvents[] = {AppEvent::FocusLost, AppEvent::FocusRegained,
                                          AppEvent::Back};

// As the driver's `app` command names them.
constexpr std::string_view appEventName(AppEvent event) {
    switch (event) {
        case AppEvent::FocusLost:
            return "focus-lost";
        case AppEvent::FocusRegained:
            return "focus-regained";
        case AppEvent::Back:
            return "back";
    }
    return "back";
}

}  // namespace skypop
