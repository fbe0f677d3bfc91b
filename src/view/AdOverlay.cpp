/*
 * Draws the network's adverts over the game, takes the presses that land on them and times the
 * rewarded video. What is on screen is asked of the AdNetwork on each call; the overlay itself
 * keeps only the video's start time and whether it has paid. One list of hit boxes serves both
 * press() and add(), so the areas handed to the draw list are the ones presses are tested against.
 * update() has to run each frame, as the countdown drawn by add() starts from the time it records.
 */
#include "view/AdOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Camera.hpp"
#include "scenes/Art.hpp"

namespace skypop {

namespace {

constexpr Vec2 kCanvasCentre{camera::kCanvasWidth / 2, camera::kCanvasHeight / 2};
constexpr Vec2 kCardSize{1240, 760};
constexpr Vec2 kClose{1500, 215};
// Drawn size; the reach below extends 28 units further on each side, (180 - 124) / 2.
constexpr float kCloseSize = 124;
// The close button takes presses well beyond what is drawn of it: as wide as a fingertip
// (48 CSS px) on a phone held across, whose 293 CSS px show the 1080 units of the canvas.
constexpr float kCloseReach = 180;
// What the video's reward says it is; the game pays by its own rules.
constexpr const char* kRewardType = "coins";
constexpr double kRewardAmount = 10;

CanvasRect at(Vec2 centre, Vec2 size) {
    return CanvasRect::centred(centre, size);
}

// Where the network's banner lies: along its edge, as big as the SDK made it.
CanvasRect strip(const VisibleBanner& banner) {
    const BannerFrame frame = bannerFrame(banner.size);
    // The strip's centre: a frame 100 units high is centred at y 50 along the top, or at 1030
    // along the bottom of the 1080 canvas.
    const float y = banner.position == BannerPosition::Top
                        ? frame.height / 2
                        : camera::kCanvasHeight - frame.height / 2;
    return at({kCanvasCentre.x, y}, {frame.width, frame.height});
}

TextStyle style(float size, Rgba colour = {255, 255, 255, 255}, bool bold = true,
                bool shadow = true) {
    TextStyle s;
    s.size = size;
    s.colour = colour;
    s.bold = bold;
    s.shadow = shadow;
    return s;
}

}  // namespace

void AdOverlay::update(AdNetwork& ads, double time) {
    if (ads.onScreen() != AdKind::Rewarded) {
        // Forgetting the start and the payment here lets the next video count from zero and pay
        // again.
        videoStart_.reset();
        paid_ = false;
        return;
    }
    if (!videoStart_) videoStart_ = time;
    if (!paid_ && ads.mode() == AdMode::Auto && time - *videoStart_ >= kVideoSeconds) {
        // The video stays up after its time is over and the test above stays true, so this flag is
        // what limits it to one reward.
        paid_ = true;
        ads.reward(kRewardType, kRewardAmount);
    }
}

std::vector<HitBox> AdOverlay::hitBoxes(const AdNetwork& ads) {
    if (ads.onScreen()) {
        // Order matters, as the first box holding the point wins: the canvas-wide box also covers
        // the close button and would swallow its presses if it came first. It covers the banners
        // too, so they need no boxes here.
        return {{at(kClose, {kCloseReach, kCloseReach}), HitBox::Action::CloseAdvert},
                {CanvasRect::canvas(), HitBox::Action::Absorb}};
    }
    std::vector<HitBox> boxes;
    for (const VisibleBanner& banner : ads.visibleBanners()) {
        boxes.push_back({strip(banner), HitBox::Action::Absorb});
    }
    return boxes;
}

bool AdOverlay::press(AdNetwork& ads, Vec2 p) const {
    for (const HitBox& box : hitBoxes(ads)) {
        if (!box.rect.contains(p)) continue;
        if (box.action == HitBox::Action::CloseAdvert) ads.close();
        // An absorbed press also counts as taken, though nothing else happens.
        return true;
    }
    return false;
}

bool AdOverlay::back(AdNetwork& ads) const {
    if (!ads.onScreen()) return false;
    ads.close();
    return true;
}

void AdOverlay::add(DrawList& list, const AdNetwork& ads, double time) const {
    // Banners go in first, so a full-screen advert is drawn over them.
    addBanners(list, ads);
    const auto shown = ads.onScreen();
    if (shown == AdKind::Interstitial) addInterstitial(list);
    if (shown == AdKind::Rewarded) addVideo(list, time);
    for (const HitBox& box : hitBoxes(ads)) list.hitBox(box);
}

// A screen-wide strip as phones show it: the advert's creative in the middle, an "Ad" badge
// at its left, a thin line on the side that faces the game.
void AdOverlay::addBanners(DrawList& list, const AdNetwork& ads) {
    for (const VisibleBanner& banner : ads.visibleBanners()) {
        const CanvasRect s = strip(banner);
        const Vec2 c{s.x + s.w / 2, s.y + s.h / 2};
        const float edge = banner.position == BannerPosition::Top ? s.y + s.h - 3 : s.y + 3;
        list.fill(s, {250, 250, 252, 245});
        list.fill(at({c.x, edge}, {s.w, 6}), {255, 138, 31, 255});
        const float left = c.x - 480;  // the creative: 960 units wide, centred
        list.fill(at({left + 40, c.y}, {72, 50}), {255, 196, 0, 255});
        list.text("Ad", at({left + 40, c.y}, {72, 50}), style(42, {40, 40, 40, 255}, true, false));
        list.sprite("balloon_red", at({left + 124, c.y}, {52, 66}));
        list.sprite("balloon_blue", at({left + 174, c.y + 6}, {46, 58}));
        list.text("More balloons, more fun!", at({c.x + 90, c.y}, {780, 80}),
                  style(42, {30, 40, 70, 255}, true, false));
    }
}

void AdOverlay::addClose(DrawList& list) {
    list.sprite("spark", at(kClose, {kCloseReach, kCloseReach}), {0, 0, 0, 120});
    list.sprite(art::kButton, at(kClose, {kCloseSize, kCloseSize}));
    list.text("X", at({kClose.x, kClose.y - 4}, {kCloseSize, kCloseSize}), style(56));
}

void AdOverlay::addInterstitial(DrawList& list) {
    list.fill(CanvasRect::canvas(), {8, 12, 30, 205});
    list.sprite("panel", at(kCanvasCentre, kCardSize));
    list.text("Test Advert", at({960, 300}, {1000, 110}), style(80));
    list.text("A full-screen advert of the test network", at({960, 400}, {1100, 60}),
              style(42, {200, 215, 255, 255}, false));
    constexpr SpriteName balloons[] = {"balloon_red", "balloon_yellow", "balloon_green",
                                       "balloon_blue", "balloon_purple"};
    for (int i = 0; i < 5; ++i) {
        // Centres run from 720 to 1200, symmetric about 960, and alternate between y 560 and 600.
        const float x = 720 + float(i) * 120, y = 580 + (i % 2 == 0 ? -20.0f : 20.0f);
        list.sprite(balloons[i], at({x, y}, {110, 140}));
    }
    list.text("Close it with the X", at({960, 790}, {1000, 60}),
              style(42, {255, 214, 120, 255}, false));
    addClose(list);
}

void AdOverlay::addVideo(DrawList& list, double time) const {
    // Before update() has seen this video there is no start time, and the full countdown shows.
    const double elapsed = videoStart_ ? std::max(0.0, time - *videoStart_) : 0.0;
    const double left = std::max(0.0, kVideoSeconds - elapsed);
    list.fill(CanvasRect::canvas(), {0, 0, 0, 255});
    list.sprite(art::kSky, at({960, 520}, {1600, 900}));
    // A balloon drifts up through the "video".
    const float rise = float(std::fmod(elapsed, kVideoSeconds) / kVideoSeconds);
    // The rise wraps every kVideoSeconds, so a video left open repeats the drift. Halfway, at 2.5
    // seconds, this balloon is at 860 - 300 = 560.
    list.sprite("balloon_purple", at({760, 860 - 600 * rise}, {180, 225}));
    list.sprite("balloon_yellow", at({1180, 960 - 650 * rise}, {150, 188}));
    list.sprite("credit", at({960, 520}, {220, 220}));
    list.text("Rewarded video", at({960, 160}, {1200, 100}), style(70));
    const std::string status =
        left > 0 ? "Reward in " + std::to_string(int(std::ceil(left))) : "Reward earned!";
    list.text(status, at({960, 760}, {1000, 80}), style(54, {255, 226, 120, 255}));
    const float done = float(1 - left / kVideoSeconds);
    list.fill(at({960, 1000}, {1600, 16}), {255, 255, 255, 70});
    // Centre and width grow together to hold the left end at 160: at half time the centre is 560
    // and the width 800, so the bar spans 160 to 960.
    list.fill(at({160 + 800 * done, 1000}, {1600 * done, 16}), {255, 138, 31, 255});
    addClose(list);
}

}  // namespace skypop
