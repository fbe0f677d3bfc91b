#pragma once
// What every scene holds alike: its sounds, the coin balance in the top left corner, and the
// quit panel that asks before quitting.

#include <string>

#include "platform/Platform.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

class SaveLoad;

namespace common {

// The tune and the three effects, each on its own audio source.
void buildSounds(Scene& s);
// The wallet with its coin label in the top left corner, below `barTop` (where a scene's top
// banner ends); the bomb and thunder labels are the scene's to place.
SaveLoad& buildWallet(Scene& s, float barTop = 0);
// The quit question; its buttons run `owner`'s GameClose (quit) and GameClosePnlOff (stay).
// Built last, it lies over everything else.
GameObject& buildQuitPanel(Scene& s, const std::string& owner, const kit::Backing& backing);

}  // namespace common
}  // namespace skypop
