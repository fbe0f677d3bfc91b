#include "view/Presentation.hpp"

#include "scenes/Art.hpp"
#include "view/SceneView.hpp"

#include <algorithm>

#include "platform/Camera.hpp"

namespace skypop {

namespace {

constexpr float kNoticeMargin = 20;
constexpr float kNoticePadding = 24;
// Readable on a phone held across (11 CSS px of its 293 for the canvas's 1080).
constexpr float kNoticeTextSize = 42;
constexpr float kNoticeLineHeight = 50;
// Left of the title's buttons (Play, Endless, Shop start at x 620) and of the play scenes'
// power-ups, in as many lines as the reason takes.
constexpr float kNoticeMostWidth = 590;
// About the width of a letter of the notice's text, to fit its box to it.
constexpr float kNoticeLetterWidth = 25;

// The lines `text` takes at most `width` wide, wrapped between words as the front ends do.
int linesOf(const std::string& text, float width) {
    const std::size_t perLine = std::max<std::size_t>(1, std::size_t(width / kNoticeLetterWidth));
    int lines = 1;
    std::size_t used = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t word = end - start;
        if (used > 0 && used + 1 + word > perLine) {
            ++lines;
            used = word;
        } else {
            used += (used > 0 ? 1 : 0) + word;
        }
        start = end + 1;
    }
    return lines;
}

// While progress is not saved, a note at the bottom left says so (above a banner there), for
// as long as it lasts. It takes no presses: the game under it plays on.
void addSavingNotice(const SavingStatus& status, const AdNetwork& ads, DrawList& list) {
    if (status.saving) return;
    const std::string text = "Progress is not being saved: " + status.why;
    float bottom = camera::kCanvasHeight - kNoticeMargin;
    for (const VisibleBanner& banner : ads.visibleBanners()) {
        if (banner.position == BannerPosition::Bottom) bottom -= bannerFrame(banner.size).height;
    }
    const float width =
        std::min(kNoticeMostWidth, 2 * kNoticePadding + kNoticeLetterWidth * float(text.size()));
    const float height =
        float(linesOf(text, width - 2 * kNoticePadding)) * kNoticeLineHeight + kNoticePadding;
    const CanvasRect box{kNoticeMargin, bottom - height, width, height};
    list.fill(box, Rgba{24, 32, 64, 220});
    TextStyle style;
    style.size = kNoticeTextSize;
    style.align = Label::Align::Left;
    style.shadow = false;
    list.text(text, {box.x + kNoticePadding, box.y, box.w - 2 * kNoticePadding, box.h}, style);
}

}  // namespace

void Presentation::observe(Engine& engine) {
    bursts_.observe(engine);
    coins_.observe(engine);
    adverts_.update(engine.ads(), engine.time());
}

const DrawList& Presentation::frame(const Engine& engine) {
    list_.clear();
    if (const Scene* scene = engine.scene()) {
        scene_view::addField(*scene, list_);
        bursts_.add(list_, engine.time());
        scene_view::addInterface(*scene, list_);
        coins_.add(list_, engine.time());
    } else {
        list_.fill(CanvasRect::canvas(), scene_view::kCanvasColour);
    }
    addSavingNotice(engine.prefs().savingStatus(), engine.ads(), list_);
    adverts_.add(list_, engine.ads(), engine.time());
    list_.leaveOutHidden(opaqueArt);
    return list_;
}

void Presentation::press(Engine& engine, Vec2 p) {
    if (!CanvasRect::canvas().contains(p)) return;
    pressTaken_ = adverts_.press(engine.ads(), p);
    if (!pressTaken_) engine.pointerDown(p);
}

void Presentation::release(Engine& engine, Vec2 p) {
    if (pressTaken_) {
        pressTaken_ = false;
        return;
    }
    engine.pointerUp(p);
}

void Presentation::back(Engine& engine) {
    if (!adverts_.back(engine.ads())) engine.applicationEvent(AppEvent::Back);
}

}  // namespace skypop
