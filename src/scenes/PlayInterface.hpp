#pragma once
// What both play scenes ("Game" and "Endless-Scene") share: the drops a popped balloon may
// leave, the sounds, the wallet and power-up buttons, and the in-game menu with its pause,
// back-to-menu and quit controls.

#include <string>
#include <vector>

#include "platform/Platform.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

class MenuManager;

namespace play {

struct Drops {
    GameObject* coin;
    GameObject* credit;
    GameObject* bomb;
    GameObject* thunder;
};

// The four drop templates: a falling coin and credit pickup, and the two power-up effects.
Drops buildDrops(Scene& s);
// The tune and the three effects, each on its own audio source.
void buildSounds(Scene& s);
// The coin balance in the top left corner, and the bomb and thunder buttons in the bottom
// right whose labels are both the wallet's counts and the counts the buttons fire from.
void buildWalletAndPowerUps(Scene& s, const Drops& drops);
// The top right controls (menu, pause, quit); the returned menu's txtCurrentLevel is left
// for the scene to place.
MenuManager& buildMenu(Scene& s);
// The quit panel, which asks before quitting. Built last, it lies over everything else.
void buildQuitPanel(Scene& s, MenuManager& menu);

// A full-canvas veil that dims the field and stops every tap behind it, with a rounded box
// in the middle; what the panel shows goes under the returned object.
GameObject& modalPanel(Scene& s, std::string name, kit::Rect box, bool active);
// A large button with its text on it.
Button& textButton(Scene& s, std::string name, std::string text, kit::Rect rect,
                   std::vector<std::string> onClick, GameObject* parent = nullptr,
                   float fontSize = 52);

}  // namespace play
}  // namespace skypop
