/*
 * Connects audio sources to numbered device voices and models playback without sound. A source
 * takes its voice from the engine on first play and reuses it after. The recording device stamps
 * each play with the time of the latest advance, which later drops the clips that have run out.
 */
#include "platform/Audio.hpp"

#include "platform/Engine.hpp"

namespace skypop {

const Clip* ClipBank::find(const std::string& id) const {
    auto it = clips_.find(id);
    return it == clips_.end() ? nullptr : &it->second;
}

void RecordingAudioDevice::play(int voice, const std::string& clip, bool loop) {
    // Replaces whatever the voice held, so a replay restarts the clip's time.
    voices_[voice] = Voice{clip, loop, now_};
}

void RecordingAudioDevice::advance(double now) {
    now_ = now;
    std::erase_if(voices_, [&](const auto& entry) {
        const Voice& v = entry.second;
        if (v.loop) return false;
        const Clip* clip = clips_.find(v.clip);
        // A clip the bank lacks counts as zero seconds long and ends at the next advance.
        const double length = clip ? clip->seconds() : 0;
        return now - v.startedAt >= length;
    });
}

void AudioSource::bind(Binder<AudioSource>& b) {
    b.engineClass().field("clip", &AudioSource::clip).field("loop", &AudioSource::loop);
}

int AudioSource::voice() const {
    // Zero means no voice yet; stop and isPlaying test for it rather than claim one.
    if (voice_ == 0) voice_ = engine().newVoice();
    return voice_;
}

void AudioSource::play() {
    if (clip.empty()) return;
    engine().audio().play(voice(), clip, loop);
    ++plays_;
}

void AudioSource::stop() {
    if (voice_ != 0) engine().audio().stop(voice_);
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && engine().audio().isPlaying(voice_);
}

void AudioSource::onDestroy() {
    // A looping clip never runs out, so it would outlast its source without this.
    stop();
}

}  // namespace skypop
