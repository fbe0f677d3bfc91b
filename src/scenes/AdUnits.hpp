#pragma once
// The advert units the scenes set on their advert components: the simulated network's test
// units. They are scene settings like any other field value, kept in this one place; no
// code hands the SDK a unit of its own. A unit that is empty or starts with "fail" fails to
// load.

namespace skypop::adunits {

inline constexpr const char* kTopBanner = "test-banner-top";
inline constexpr const char* kBottomBanner = "test-banner-bottom";
inline constexpr const char* kLevelInterstitial = "test-interstitial-level";
inline constexpr const char* kTimedInterstitial = "test-interstitial-timed";
inline constexpr const char* kRewardedVideo = "test-rewarded-video";

}  // namespace skypop::adunits
