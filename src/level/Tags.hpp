#pragma once
// The tags the game gives its objects and tests for: one table, so that a scene that tags and
// a component that asks never spell one differently.

#include <string_view>

namespace skypop::tags {

// Balloons, and the credit pickups, which a tap and the power-ups take as balloons.
constexpr std::string_view kBalloon = "Enemy";
// The coin pickup.
constexpr std::string_view kCoin = "bonus1";

}  // namespace skypop::tags
