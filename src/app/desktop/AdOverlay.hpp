#pragma once
// The adverts of the simulated network, drawn as a player would see them: banner strips, a
// full-screen interstitial with a close button, and a rewarded video that counts down to its
// reward and can be closed. While a full-screen advert shows, presses go to it, not the game.

#include <optional>

#include "app/desktop/Painter.hpp"
#include "platform/AdNetwork.hpp"

namespace skypop {

class AdOverlay {
public:
    static constexpr double kVideoSeconds = 5;

    // Once a frame with game time: runs the video's countdown; in auto mode a video watched
    // to the end pays its reward, once.
    void update(AdNetwork& ads, double time);
    // A press on the canvas; true when an advert took it (the close button closes).
    bool press(AdNetwork& ads, Vec2 canvasPoint) const;
    // Escape closes a full-screen advert; true when there was one.
    bool escape(AdNetwork& ads) const;
    void draw(const Painter& painter, const AdNetwork& ads, double time) const;

private:
    void drawBanners(const Painter& painter, const AdNetwork& ads) const;
    void drawInterstitial(const Painter& painter) const;
    void drawVideo(const Painter& painter, double time) const;
    void drawClose(const Painter& painter) const;

    std::optional<double> videoStart_;  // game time the video on screen started
    bool paid_ = false;
};

}  // namespace skypop
