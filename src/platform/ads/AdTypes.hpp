#pragma once
// The plain types of the advertising SDK that the game's advert components use.

#include <cstdint>
#include <string_view>

#include "platform/Camera.hpp"

namespace skypop {

// The life of a full-screen advert object (interstitial, rewarded video). A new object that
// has never been loaded reads Closed too: it holds no advert and no load is under way.
enum class AdState { Loading, Loaded, Failed, Showing, Closed };

enum class BannerPosition { Top, Bottom };

// The banner sizes the SDK offers. The game asks only for the screen-wide one: as wide as
// the screen, with a height the SDK picks for the device.
enum class AdSize { ScreenWide };

// A banner's strip on the canvas, as the SDK sizes it.
struct BannerFrame {
    float width;
    float height;
};

// On a phone held landscape the screen-wide banner is the 32 dp strip: about a twelfth of
// the screen's height, 90 of the canvas's 1080 units.
constexpr BannerFrame bannerFrame(AdSize size) {
    switch (size) {
        case AdSize::ScreenWide:
            return {camera::kCanvasWidth, 90};
    }
    return {camera::kCanvasWidth, 90};
}

// A banner the front end draws: which edge it sits on, and its size.
struct VisibleBanner {
    BannerPosition position;
    AdSize size;

    bool operator==(const VisibleBanner&) const = default;
};

enum class AdKind { Banner, Interstitial, Rewarded };

// Manual: loads end only when a script or test says so (driver, tests). Auto: they end by
// themselves after a short delay (desktop, browser; AdTimer says what times them). Replay: a
// recorded auto game played again: loads end only where the recording says the worker ended them,
// failing units included.
enum class AdMode { Manual, Auto, Replay };

// What answers auto mode's loads when they fall due: a worker thread of the network's own
// (native builds), or the engine's frames as they begin (the browser build, which has no
// threads; a build without threads always uses them).
enum class AdTimer { Worker, Frames };

// An advert request with no options set: the game never sets any.
struct AdRequest {};

// Names one handler on one advert object; unsubscribing with it removes that handler.
using Subscription = std::uint64_t;

constexpr std::string_view adStateName(AdState state) {
    switch (state) {
        case AdState::Loading:
            return "loading";
        case AdState::Loaded:
            return "loaded";
        case AdState::Failed:
            return "failed";
        case AdState::Showing:
            return "showing";
        case AdState::Closed:
            return "closed";
    }
    return "closed";
}

constexpr std::string_view bannerPositionName(BannerPosition position) {
    return position == BannerPosition::Top ? "top" : "bottom";
}

constexpr std::string_view adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "banner";
}

}  // namespace skypop
