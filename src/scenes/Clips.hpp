#pragma once
// The game's sounds, synthesised in code: "pop" (a balloon popped), "lost" (a balloon escaped),
// "click" (a coin pickup collected, and button clicks) and "music" (a short tune that loops
// without a seam).

#include "platform/Audio.hpp"

namespace skypop {

void addGameClips(ClipBank& clips);

}  // namespace skypop
