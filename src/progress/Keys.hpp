#pragma once
// Every key of the saved progress store. Each key holds one type only: all are integers but
// kOn, which holds the text "On" or "Off".

#include <cstdint>
#include <string>

#include "platform/PrefStore.hpp"
#include "platform/Text.hpp"

namespace skypop::keys {

inline constexpr const char* kCoin = "Coin";  // its presence marks the first-run values written
inline constexpr const char* kBomb = "Bomb";
inline constexpr const char* kThunder = "Thunder";
inline constexpr const char* kRewarded = "Rewarded";  // video credits
inline constexpr const char* kCurrentLevel = "CurrentLevel";
inline constexpr const char* kMaxLevel = "MaxLevel";  // highest unlocked level, 64 after 63
inline constexpr const char* kMinutes = "minutes";    // best endless time
inline constexpr const char* kSeconds = "seconds";
inline constexpr const char* kOn = "On";  // sound setting (text)

// The star rating of a level's latest win: "img" and the level in decimal ("img7").
inline std::string starsKey(std::int32_t level) {
    return "img" + decimal(level);
}

// The highest unlocked level: "MaxLevel", but never below 1, so that a lost, mistyped or
// unreadable value can never lock the first level (and with it every later one) for good.
inline std::int32_t highestUnlocked(const PrefStore& prefs) {
    const std::int32_t stored = prefs.getInt(kMaxLevel);
    return stored < 1 ? 1 : stored;
}

}  // namespace skypop::keys
