#pragma once
// The adverts of the simulated network, as a player sees them: banner strips, a full-screen
// interstitial with a close button, and a rewarded video that counts down to its reward and
// can be closed. While a full-screen advert shows, presses go to it, not the game; a press on
// a banner goes nowhere.

#include <optional>
#include <vector>

#include "platform/ads/AdNetwork.hpp"
#include "view/DrawList.hpp"

namespace skypop {

class AdOverlay {
public:
    static constexpr double kVideoSeconds = 5;

    // Once a frame with game time: runs the video's countdown; in auto mode a video watched
    // to the end pays its reward, once.
    void update(AdNetwork& ads, double time);
    // The adverts on screen, over everything else, and the boxes where they take presses.
    void add(DrawList& list, const AdNetwork& ads, double time) const;
    // A press on the canvas; true when an advert took it (the close button closes).
    bool press(AdNetwork& ads, Vec2 canvasPoint) const;
    // The back action closes a full-screen advert; true when there was one.
    bool back(AdNetwork& ads) const;

private:
    // Where the adverts on screen take presses, in the order they are tested.
    static std::vector<HitBox> hitBoxes(const AdNetwork& ads);
    static void addBanners(DrawList& list, const AdNetwork& ads);
    static void addInterstitial(DrawList& list);
    void addVideo(DrawList& list, double time) const;
    static void addClose(DrawList& list);

    std::optional<double> videoStart_;  // game time the video on screen started
    bool paid_ = false;
};

}  // namespace skypop
