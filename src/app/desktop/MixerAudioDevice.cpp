/*
 * Plays the game's clips through SDL_mixer. Opening the device converts every clip once to the
 * output's format, and playing then only picks a channel for the voice. Two tables, channel to
 * voice and voice to channel, are kept in step by channelFor. Beside the mixer, byGameTime_ is
 * told of the same plays and stops, and it alone answers whether a voice is playing, so that
 * answer follows the time given to advance() and not the sound card.
 */
#include "app/desktop/MixerAudioDevice.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace skypop {

namespace {

constexpr int kFirstChannels = 16;

// Sound libraries print their own complaints when a machine has no sound card; the front end
// says it once, in its own words. Standard error is pointed at /dev/null meanwhile.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        // Text buffered before now still belongs on the real standard error, so it is flushed
        // before the switch; the destructor flushes again so that what was buffered meanwhile goes
        // to /dev/null.
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(const ClipBank& clips,
                                                         std::string& error) {
    {
        const QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            // No device object exists yet whose destructor would undo the initialisation, so it is
            // undone here. Once the object is made, its destructor does all the closing, also when
            // convert fails.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice(clips));
    if (!device->convert(clips, error)) return nullptr;
    // Sized by the number of channels the mixer reports, with 0 for a channel that has no voice.
    device->voiceOfChannel_.assign(std::size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    return device;
}

MixerAudioDevice::~MixerAudioDevice() {
    // Channels are halted first because they may still be reading the chunks freed next.
    Mix_HaltChannel(-1);
    for (auto& [id, sound] : sounds_) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioDevice::convert(const ClipBank& clips, std::string& error) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (const auto& [id, clip] : clips.all()) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format, Uint8(channels),
                              rate) < 0) {
            error = SDL_GetError();
            return false;
        }
        Sound sound;
        const std::size_t bytes = clip.samples.size() * sizeof(std::int16_t);
        // SDL converts in place, so the buffer needs room for the largest intermediate size before
        // the samples go in. For example, 1000 mono samples take 2000 bytes but 4000 as 16-bit
        // stereo at the same rate.
        sound.pcm.resize(bytes * std::size_t(std::max(cvt.len_mult, 1)));
        if (bytes > 0) std::memcpy(sound.pcm.data(), clip.samples.data(), bytes);
        cvt.buf = sound.pcm.data();
        cvt.len = int(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Cut to the final length before the chunk is made: the chunk keeps a pointer into this
        // buffer and copies nothing, so pcm must not be resized afterwards and must live as long
        // as the chunk.
        sound.pcm.resize(std::size_t(cvt.needed ? cvt.len_cvt : cvt.len));
        sound.chunk = Mix_QuickLoad_RAW(sound.pcm.data(), Uint32(sound.pcm.size()));
        sounds_.emplace(id, std::move(sound));
    }
    return true;
}

// The voice's own channel; else a channel that has fallen silent (its voice gives it up);
// else a new one.
int MixerAudioDevice::channelFor(int voice) {
    if (auto it = channelOfVoice_.find(voice); it != channelOfVoice_.end()) return it->second;
    int free = -1;
    for (std::size_t c = 0; c < voiceOfChannel_.size() && free < 0; ++c) {
        if (voiceOfChannel_[c] == 0 || !Mix_Playing(int(c))) free = int(c);
    }
    if (free < 0) {
        // All channels are busy, so their number is doubled: with 16 in use, channel 16 is the
        // first of the new ones.
        free = int(voiceOfChannel_.size());
        voiceOfChannel_.resize(std::size_t(Mix_AllocateChannels(free * 2)), 0);
    }
    // The earlier voice must lose its entry, or stopping it later would silence the voice that now
    // has the channel.
    if (const int previous = voiceOfChannel_[std::size_t(free)]; previous != 0) {
        channelOfVoice_.erase(previous);
    }
    voiceOfChannel_[std::size_t(free)] = voice;
    channelOfVoice_[voice] = free;
    return free;
}

void MixerAudioDevice::play(int voice, const std::string& clip, bool loop) {
    // Told before the lookup, so a clip with no sound here still counts as played in game time.
    byGameTime_.play(voice, clip, loop);
    auto it = sounds_.find(clip);
    if (it == sounds_.end() || !it->second.chunk) return;
    const int channel = channelFor(voice);
    Mix_HaltChannel(channel);
    Mix_PlayChannel(channel, it->second.chunk, loop ? -1 : 0);
}

void MixerAudioDevice::stop(int voice) {
    byGameTime_.stop(voice);
    // The voice keeps its channel after a stop and gets it again on its next play, unless another
    // voice has taken it over.
    if (auto it = channelOfVoice_.find(voice); it != channelOfVoice_.end())
        Mix_HaltChannel(it->second);
}

bool MixerAudioDevice::isPlaying(int voice) const {
    return byGameTime_.isPlaying(voice);
}

void MixerAudioDevice::advance(double now) {
    byGameTime_.advance(now);
}

}  // namespace skypop
