#pragma once
// Sound through WebAudio: the game's clips become audio buffers in the page, and each voice
// plays one at a time (a replay restarts it). Browsers keep audio silent until the player
// first touches the page; the page unlocks it then, and a tune started before plays from then.
// A clip is made only when the page asks for it (make()), so that the game's start does not
// wait on the sounds: page/boot.js says when.

#include <functional>
#include <map>
#include <span>
#include <string>

#include "platform/Audio.hpp"
#include "scenes/Clips.hpp"

namespace skypop {

class BrowserAudio final : public AudioDevice {
public:
    explicit BrowserAudio(std::span<const ClipRecipe> clips);

    void play(int voice, const std::string& clip, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;

    // Makes clip `number` (numbered as the recipes are) and hands it to the page; false when
    // there is no such clip.
    bool make(int number) const;

private:
    std::span<const ClipRecipe> clips_;
    std::map<std::string, int, std::less<>> clipNumbers_;
};

}  // namespace skypop
