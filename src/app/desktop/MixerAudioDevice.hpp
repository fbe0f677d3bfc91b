#pragma once
// Sound through SDL2_mixer. Each voice (one per audio source) plays on a mixer channel of its
// own while it sounds, so replaying a source restarts it instead of layering a second copy;
// channels are added as more sources sound at once. The game's clips are converted to the
// device's format once, at start. Whether a voice is playing is told by game time, as the
// driver's silent device tells it, not by the mixer's own clock: what the game and its dump see
// then follows from the frames alone, and a replay of the game sees the same.

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.hpp"

namespace skypop {

class MixerAudioDevice final : public AudioDevice {
public:
    // Opens the audio device; nullptr and the reason when there is none.
    static std::unique_ptr<MixerAudioDevice> open(const ClipBank& clips, std::string& error);
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    void play(int voice, const std::string& clip, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void advance(double now) override;

private:
    struct Sound {
        std::vector<Uint8> pcm;  // owned here; the chunk only points into it
        Mix_Chunk* chunk = nullptr;
    };
    explicit MixerAudioDevice(const ClipBank& clips) : byGameTime_(clips) {}
    bool convert(const ClipBank& clips, std::string& error);
    int channelFor(int voice);

    std::map<std::string, Sound> sounds_;
    std::map<int, int> channelOfVoice_;
    std::vector<int> voiceOfChannel_;  // 0: free
    RecordingAudioDevice byGameTime_;
};

}  // namespace skypop
