#include "view/Presentation.hpp"

#include "scenes/Art.hpp"
#include "view/SceneView.hpp"

#include <algorithm>

#include "platform/Camera.hpp"

namespace skypop {

namespace {

constexpr float kNoticeMargin = 20;
constexpr float kNoticePadding = 24;
constexpr float kNoticeHeight = 64;
constexpr float kNoticeTextSize = 30;
// Wide enough for the longest reason on one line, and clear of the power-up buttons at the
// bottom right of the play scenes.
constexpr float kNoticeMostWidth = 1400;
// About the width of a letter of the notice's text, to fit its box to it.
constexpr float kNoticeLetterWidth = 18.5f;

// While progress is not saved, a note along the bottom left edge says so (above a banner
// there), for as long as it lasts. It takes no presses: the game under it plays on.
void addSavingNotice(const SavingStatus& status, const AdNetwork& ads, DrawList& list) {
    if (status.saving) return;
    const std::string text = "Progress is not being saved: " + status.why;
    float bottom = camera::kCanvasHeight - kNoticeMargin;
    for (const VisibleBanner& banner : ads.visibleBanners()) {
        if (banner.position == BannerPosition::Bottom) bottom -= bannerFrame(banner.size).height;
    }
    const float width =
        std::min(kNoticeMostWidth, 2 * kNoticePadding + kNoticeLetterWidth * float(text.size()));
    const CanvasRect box{kNoticeMargin, bottom - kNoticeHeight, width, kNoticeHeight};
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
