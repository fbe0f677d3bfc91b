#pragma once
// Sound through WebAudio: the game's clips become audio buffers in the page, and each voice
// plays one at a time (a replay restarts it). Browsers keep audio silent until the player
// first touches the page; the page unlocks it then, and a tune started before plays from then.

#include <map>
#include <string>

#include "platform/Audio.hpp"

namespace skypop {

class BrowserAudio final : public AudioDevice {
public:
    explicit BrowserAudio(const ClipBank& clips);

    void play(int voice, const std::string& clip, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;

private:
    std::map<std::string, int> clipNumbers_;
};

}  // namespace skypop
