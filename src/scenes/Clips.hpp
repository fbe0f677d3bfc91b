#pragma once
// The game's sounds, synthesised in code: "pop" (a balloon popped), "lost" (a balloon escaped),
// "click" (a coin pickup collected, and button clicks) and "music" (a short tune that loops
// without a seam).

#include <span>

#include "platform/Audio.hpp"

namespace skypop {

// One of the game's clips and how it is made, for a front end that makes each only when it
// first needs it (the tune takes the longest).
struct ClipRecipe {
    const char* id;
    Clip (*make)();
};

// The game's clips, the quickest to make first.
std::span<const ClipRecipe> gameClipRecipes();

// Makes every clip now.
void addGameClips(ClipBank& clips);

}  // namespace skypop
