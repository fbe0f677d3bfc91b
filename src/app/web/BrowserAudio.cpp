#include "app/web/BrowserAudio.hpp"

#include "app/web/BrowserBridge.hpp"

namespace skypop {

BrowserAudio::BrowserAudio(const ClipBank& clips) {
    for (const auto& [id, clip] : clips.all()) {
        const int number = int(clipNumbers_.size());
        clipNumbers_[id] = number;
        skypop_js_clip(number, clip.samples.data(), int(clip.samples.size()), clip.sampleRate);
    }
}

void BrowserAudio::play(int voice, const std::string& clip, bool loop) {
    const auto it = clipNumbers_.find(clip);
    if (it == clipNumbers_.end()) return;
    skypop_js_play(voice, it->second, loop);
}

void BrowserAudio::stop(int voice) {
    skypop_js_stop(voice);
}

bool BrowserAudio::isPlaying(int voice) const {
    return skypop_js_playing(voice) != 0;
}

}  // namespace skypop
