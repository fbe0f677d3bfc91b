#pragma once
// Sound: an AudioSource component plays one clip on its own voice of the audio device, so a
// source never plays two copies at once (play restarts it). Clips are synthesised in code and
// kept in a ClipBank; the device is SDL2_mixer on the desktop and a silent recorder in tests
// and the driver.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bind.hpp"

namespace skypop {

struct Clip {
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;  // mono
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

class ClipBank {
public:
    void add(const std::string& id, Clip clip) { clips_[id] = std::move(clip); }
    const Clip* find(const std::string& id) const;
    const std::map<std::string, Clip>& all() const { return clips_; }

private:
    std::map<std::string, Clip> clips_;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Voices are numbered by the engine, one per audio source.
    virtual void play(int voice, const std::string& clip, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    // Called once a frame with the game time, so a device without a clock can end clips.
    virtual void advance(double /*now*/) {}
};

// Plays nothing; remembers what is playing until it is stopped or its clip has run out.
class RecordingAudioDevice final : public AudioDevice {
public:
    explicit RecordingAudioDevice(const ClipBank& clips) : clips_(clips) {}
    void play(int voice, const std::string& clip, bool loop) override;
    void stop(int voice) override { voices_.erase(voice); }
    bool isPlaying(int voice) const override { return voices_.contains(voice); }
    void advance(double now) override;
    std::size_t voicesPlaying() const { return voices_.size(); }

private:
    struct Voice {
        std::string clip;
        bool loop;
        double startedAt;
    };
    const ClipBank& clips_;
    std::map<int, Voice> voices_;
    double now_ = 0;
};

class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr const char* kClassName = "AudioSource";
    static void bind(Binder<AudioSource>& b);

    AudioSource() = default;
    // A copy gets a voice of its own.
    AudioSource(const AudioSource& o) : Behaviour(o), clip(o.clip), loop(o.loop) {}

    std::string clip;
    bool loop = false;

    void play();
    void stop();
    bool isPlaying() const;
    int plays() const { return plays_; }
    void onDestroy() override;

private:
    int voice() const;
    int plays_ = 0;
    mutable int voice_ = 0;
};

}  // namespace skypop
