#pragma once
// The art ids that code names, from this one table: the scenes, the view and the game's own
// components read them here. The art itself is drawn in scenes/Art.cpp, which the game may not
// see; the scenes offer this table with it.

namespace skypop::art {

constexpr const char* kSky = "sky";  // the backdrop of every scene
constexpr const char* kButton = "button";
constexpr const char* kButtonOff = "button_off";  // an offer the wallet cannot pay

}  // namespace skypop::art
