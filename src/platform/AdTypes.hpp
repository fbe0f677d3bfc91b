#pragma once
// The plain types of the advertising SDK that the game's advert components use.

#include <cstdint>
#include <string_view>

namespace skypop {

// The life of a full-screen advert object (interstitial, rewarded video). A new object that
// has never been loaded reads Closed too: it holds no advert and no load is under way.
enum class AdState { Loading, Loaded, Failed, Showing, Closed };

enum class BannerPosition { Top, Bottom };

enum class AdKind { Banner, Interstitial, Rewarded };

// Manual: loads end only when a script or test says so (driver, tests). Auto: a worker
// thread ends them after a short delay (desktop).
enum class AdMode { Manual, Auto };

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
