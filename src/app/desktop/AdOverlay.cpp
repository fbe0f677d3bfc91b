/*
 * Draws the simulated network's adverts over the game and decides which presses they take. The
 * network says what is on screen; the overlay itself keeps only the start time of the current
 * video and whether it has paid. Update sets both, and drawing reads the start time for the
 * countdown. Presses and drawing use the same canvas constants, so a strip or button reacts where
 * it is painted. Positions are given as a centre and a full size in canvas units, and the
 * letterbox turns them into pixels.
 */
#include "app/desktop/AdOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Camera.hpp"

namespace skypop {

namespace {

constexpr Vec2 kCanvasCentre{camera::kCanvasWidth / 2, camera::kCanvasHeight / 2};
constexpr Vec2 kCardSize{1240, 760};
constexpr Vec2 kClose{1500, 215};
constexpr float kCloseSize = 96;
constexpr Vec2 kBannerSize{970, 100};
// What the video's reward says it is; the game pays by its own rules.
constexpr const char* kRewardType = "coins";
constexpr double kRewardAmount = 10;

// Half the strip's height, 50, separates its centre from the edge, so the strip lies flush with
// the top or bottom of the canvas.
Vec2 bannerCentre(BannerPosition position) {
    return {kCanvasCentre.x, position == BannerPosition::Top
                                 ? kBannerSize.y / 2
                                 : camera::kCanvasHeight - kBannerSize.y / 2};
}

bool within(Vec2 p, Vec2 centre, Vec2 size) {
    // Points exactly on the edge count as inside. For the close button, 96 * 1.3 / 2 is 62.4, so a
    // press 62 units to the side hits and one 63 units away misses.
    return std::fabs(p.x - centre.x) <= size.x / 2 && std::fabs(p.y - centre.y) <= size.y / 2;
}

TextStyle style(float size, Rgba colour = {255, 255, 255, 255}, bool bold = true) {
    TextStyle s;
    s.size = size;
    s.colour = colour;
    s.bold = bold;
    return s;
}

}  // namespace

void AdOverlay::update(AdNetwork& ads, double time) {
    // An empty screen also differs from Rewarded, so closing the video resets both fields and the
    // next one counts from zero.
    if (ads.onScreen() != AdKind::Rewarded) {
        videoStart_.reset();
        paid_ = false;
        return;
    }
    if (!videoStart_) videoStart_ = time;
    // A video first seen at time 12 pays from time 17. In manual mode nothing is paid here.
    if (!paid_ && ads.mode() == AdMode::Auto && time - *videoStart_ >= kVideoSeconds) {
        // Keeps later frames from paying again while the finished video stays on screen.
        paid_ = true;
        ads.reward(kRewardType, kRewardAmount);
    }
}

bool AdOverlay::press(AdNetwork& ads, Vec2 p) const {
    if (ads.onScreen()) {
        if (within(p, kClose, {kCloseSize * 1.3f, kCloseSize * 1.3f})) ads.close();
        // Taken even when it misses the close button, so nothing below a full-screen advert gets
        // the press.
        return true;
    }
    for (BannerPosition position : ads.visibleBanners()) {
        // A strip swallows the press and does nothing else with it.
        if (within(p, bannerCentre(position), kBannerSize)) return true;
    }
    return false;
}

bool AdOverlay::escape(AdNetwork& ads) const {
    // Banners do not count: with only strips showing, Escape is left to the caller.
    if (!ads.onScreen()) return false;
    ads.close();
    return true;
}

void AdOverlay::draw(const Painter& painter, const AdNetwork& ads, double time) const {
    // Painted first, so a full-screen advert lies over the strips.
    drawBanners(painter, ads);
    const auto shown = ads.onScreen();
    if (shown == AdKind::Interstitial) drawInterstitial(painter);
    if (shown == AdKind::Rewarded) drawVideo(painter, time);
}

void AdOverlay::drawBanners(const Painter& painter, const AdNetwork& ads) const {
    const Letterbox& box = painter.box();
    for (BannerPosition position : ads.visibleBanners()) {
        const Vec2 c = bannerCentre(position);
        painter.fill(box.toPixels(c, kBannerSize), {250, 250, 252, 245});
        painter.fill(box.toPixels({c.x, c.y + kBannerSize.y / 2 - 3}, {kBannerSize.x, 6}),
                     {255, 138, 31, 255});
        painter.fill(box.toPixels({c.x - kBannerSize.x / 2 + 40, c.y}, {56, 34}),
                     {255, 196, 0, 255});
        // The style helper leaves the shadow at its default, so it is switched off here on a local
        // copy.
        painter.text("Ad", box.toPixels({c.x - kBannerSize.x / 2 + 40, c.y}, {56, 34}), [] {
            TextStyle s = style(24, {40, 40, 40, 255});
            s.shadow = false;
            return s;
        }());
        painter.sprite("balloon_red", box.toPixels({c.x - kBannerSize.x / 2 + 110, c.y}, {56, 72}));
        painter.sprite("balloon_blue",
                       box.toPixels({c.x - kBannerSize.x / 2 + 160, c.y + 6}, {50, 64}));
        TextStyle s = style(32, {30, 40, 70, 255});
        s.shadow = false;
        painter.text("Test advert: more balloons, more fun!",
                     box.toPixels({c.x + 60, c.y}, {700, 80}), s);
    }
}

void AdOverlay::drawClose(const Painter& painter) const {
    const Letterbox& box = painter.box();
    // The dark halo has the size that press tests, 1.3 times the button, so the whole halo is
    // clickable.
    painter.sprite("spark", box.toPixels(kClose, {kCloseSize * 1.3f, kCloseSize * 1.3f}),
                   {0, 0, 0, 120});
    painter.sprite("button", box.toPixels(kClose, {kCloseSize, kCloseSize}));
    painter.text("X", box.toPixels({kClose.x, kClose.y - 4}, {kCloseSize, kCloseSize}), style(48));
}

void AdOverlay::drawInterstitial(const Painter& painter) const {
    const Letterbox& box = painter.box();
    painter.fill(box.canvas(), {8, 12, 30, 205});
    painter.sprite("panel", box.toPixels(kCanvasCentre, kCardSize));
    painter.text("Test Advert", box.toPixels({960, 300}, {1000, 110}), style(80));
    painter.text("A full-screen advert from the simulated network",
                 box.toPixels({960, 400}, {1100, 60}), style(34, {200, 215, 255, 255}, false));
    const char* balloons[] = {"balloon_red", "balloon_yellow", "balloon_green", "balloon_blue",
                              "balloon_purple"};
    for (int i = 0; i < 5; ++i) {
        // Five balloons from x 720 to 1200, centred on 960, alternating between y 560 and 600.
        const float x = 720 + float(i) * 120, y = 580 + (i % 2 == 0 ? -20.0f : 20.0f);
        painter.sprite(balloons[i], box.toPixels({x, y}, {110, 140}));
    }
    painter.text("Close it with the X", box.toPixels({960, 790}, {1000, 60}),
                 style(32, {255, 214, 120, 255}, false));
    drawClose(painter);
}

void AdOverlay::drawVideo(const Painter& painter, double time) const {
    const Letterbox& box = painter.box();
    // Zero while update has not yet seen the video, and never negative, which keeps the bar's
    // share below between 0 and 1.
    const double elapsed = videoStart_ ? std::max(0.0, time - *videoStart_) : 0.0;
    const double left = std::max(0.0, kVideoSeconds - elapsed);
    painter.fill(box.canvas(), {0, 0, 0, 255});
    painter.sprite("sky", box.toPixels({960, 520}, {1600, 900}));
    // A balloon drifts up through the "video".
    const float rise = float(std::fmod(elapsed, kVideoSeconds) / kVideoSeconds);
    // The climb starts over every five seconds while the video stays open: at 6 seconds `rise` is
    // 0.2 and this balloon is at 860 - 120 = 740.
    painter.sprite("balloon_purple", box.toPixels({760, 860 - 600 * rise}, {180, 225}));
    painter.sprite("balloon_yellow", box.toPixels({1180, 960 - 650 * rise}, {150, 188}));
    painter.sprite("credit", box.toPixels({960, 520}, {220, 220}));
    painter.text("Rewarded video", box.toPixels({960, 160}, {1200, 100}), style(70));
    // Rounded up, so 4.2 seconds left reads 5 and the number never shows 0 before the text
    // changes.
    const std::string status =
        left > 0 ? "Reward in " + std::to_string(int(std::ceil(left))) : "Reward earned!";
    painter.text(status, box.toPixels({960, 760}, {1000, 80}), style(54, {255, 226, 120, 255}));
    const float done = float(1 - left / kVideoSeconds);
    painter.fill(box.toPixels({960, 1000}, {1600, 16}), {255, 255, 255, 70});
    // The centre moves by half the width, which pins the left end at 160: at a quarter done the
    // bar is 400 wide around 360, from 160 to 560.
    painter.fill(box.toPixels({160 + 800 * done, 1000}, {1600 * done, 16}), {255, 138, 31, 255});
    drawClose(painter);
}

}  // namespace skypop
