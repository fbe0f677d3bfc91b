/*
 * Passes sound requests to the page's JavaScript, turning clip names into the numbers under which
 * make() delivers their samples.
 */
#include "app/web/BrowserAudio.hpp"

#include "app/web/BrowserBridge.hpp"

namespace skypop {

BrowserAudio::BrowserAudio(std::span<const ClipRecipe> clips) : clips_(clips) {
    for (const ClipRecipe& recipe : clips_) {
        // The size before the insert is the recipe's index, provided that ids are unique.
        clipNumbers_.emplace(recipe.id, int(clipNumbers_.size()));
    }
}

bool BrowserAudio::make(int number) const {
    if (number < 0 || std::size_t(number) >= clips_.size()) return false;
    const Clip clip = clips_[std::size_t(number)].make();
    // The samples die with the local clip, so the page must copy them during this call.
    skypop_js_clip(number, clip.samples.data(), int(clip.samples.size()), clip.sampleRate);
    return true;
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
