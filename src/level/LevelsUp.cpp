/*
 * Decides when an attempt at a level is won and pays out the win. The start reads the current and
 * highest unlocked levels and runs Levels once; Spawner4Levels runs it again after each balloon it
 * makes. A run looks up the level's row, publishes the pops needed, switches on extra spawners and
 * compares the pops counted by FinishWall with the target. Reaching it shows the victory, turns
 * the wall's escapes into stars, stores them and may unlock the next level. Pops are not watched
 * directly, so a win waits for the next run.
 */
#include "level/LevelsUp.hpp"

#include <array>

#include "ads/AdsIntertitialLevels.hpp"
#include "level/FinishWall.hpp"
#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
constexpr std::int32_t kLevels = 63;
constexpr std::int32_t kBandSize = 21;
// Pops needed by levels 1 to 21; each later band of 21 levels needs 5 more than the last.
constexpr std::array<std::int32_t, kBandSize> kFirstBandPops = {
    10, 14, 15, 17, 19, 21, 22, 24, 26, 27, 28, 29, 31, 32, 34, 36, 36, 36, 36, 39, 42};
constexpr std::int32_t kBandStep = 5;

DebugLines debugLinesOf(std::int32_t level) {
    switch (level) {
        case 1:
            return DebugLines::Bare;
        case 4:
            return DebugLines::CapitalCurrentSuffix;
        case 5:
            return DebugLines::LowerCurrentSuffix;
        default:
            return DebugLines::None;
    }
}
}  // namespace

std::string LevelRow::starsKey() const {
    return keys::starsKey(level);
}

std::optional<LevelRow> levelRow(std::int32_t level) {
    if (level < 1 || level > kLevels) return std::nullopt;
    // Level 45 gives band 44 / 21 = 2 and place 44 % 21 = 2, so it needs 15 + 5 * 2 = 25 pops and
    // both extra spawners.
    const int band = (level - 1) / kBandSize;
    LevelRow row;
    row.level = level;
    row.popsNeeded =
        kFirstBandPops[static_cast<std::size_t>((level - 1) % kBandSize)] + kBandStep * band;
    row.extraSpawners = band;
    row.starRule = band == 0 ? StarRule::A : StarRule::B;
    row.unlockTest = level >= 7 && level <= 17 ? UnlockTest::Reread : UnlockTest::Start;
    row.interstitial = level <= 15 ? Interstitial::Last : Interstitial::First;
    row.debugLines = debugLinesOf(level);
    return row;
}

std::int32_t starRating(StarRule rule, std::int32_t escapes) {
    const std::int32_t threeUpTo = rule == StarRule::A ? 2 : 1;
    if (escapes <= threeUpTo) return 3;
    if (escapes == threeUpTo + 1) return 2;
    return 1;
}

void LevelsUp::bind(Binder<LevelsUp>& b) {
    b.field("ballonCount", &LevelsUp::ballonCount)
        .field("sabit", &LevelsUp::sabit)
        .field("star1", &LevelsUp::star1)
        .field("star2", &LevelsUp::star2)
        .field("star3", &LevelsUp::star3)
        .field("Star", &LevelsUp::Star)
        .field("maxLevel", &LevelsUp::maxLevel)
        .field("currentLevel", &LevelsUp::currentLevel)
        .field("victoryDeclared", &LevelsUp::victoryDeclared)
        .method("Levels", &LevelsUp::Levels);
}

void LevelsUp::start() {
    currentLevel = prefs().getInt(keys::kCurrentLevel);
    maxLevel = keys::highestUnlocked(prefs());
    Levels();
}

void LevelsUp::Levels() {
    const std::optional<LevelRow> row = levelRow(currentLevel);
    if (!row) return;  // no such level: the attempt has no outcome
    // FinishWall compares its escape count with this same number: at level 1 the tenth pop reaches
    // the target and the tenth escape loses.
    sabit = row->popsNeeded;
    writeDebugLines(*row);
    // The row was picked before this, so within this run a re-read level changes only the
    // comparison in unlock, not the pops needed or the stars key.
    if (row->unlockTest == UnlockTest::Reread) {
        currentLevel = prefs().getInt(keys::kCurrentLevel);
        maxLevel = keys::highestUnlocked(prefs());
    }
    FinishWall* wall = find<FinishWall>();
    // Asked again at every evaluation, which only sets an active spawner active once more.
    if (wall && row->extraSpawners >= 1) wall->spwner2();
    if (wall && row->extraSpawners >= 2) wall->spwner3();
    // The test is for too few pops, not for an exact count: several can land between two
    // evaluations, so at level 1 the count may go from 9 to 11 and must still win.
    if (!wall || wall->clickCount < row->popsNeeded || victoryDeclared) return;
    declareVictory(*row, *wall);
}

// The lines read the store for the log only; they change nothing.
void LevelsUp::writeDebugLines(const LevelRow& row) {
    if (row.debugLines == DebugLines::None) return;
    const std::string current = decimal(prefs().getInt(keys::kCurrentLevel));
    const std::string max = decimal(prefs().getInt(keys::kMaxLevel));
    switch (row.debugLines) {
        case DebugLines::None:
            return;
        case DebugLines::Bare:
            log(current);
            log(max);
            return;
        case DebugLines::CapitalCurrentSuffix:
            log(current + "Current");
            log(max + "max");
            return;
        case DebugLines::LowerCurrentSuffix:
            log(current + "current");
            log(max + "max");
            return;
    }
}

void LevelsUp::declareVictory(const LevelRow& row, FinishWall& wall) {
    // Set before the other steps, so a Levels call reached from one of them would stop at the test
    // on this flag.
    victoryDeclared = true;
    if (row.interstitial == Interstitial::First) showLevelInterstitial();
    wall.Victorius();
    const std::int32_t rating = starRating(row.starRule, wall.count);
    lightStars(rating);
    prefs().setInt(row.starsKey(), rating);
    unlock(row);
    if (row.interstitial == Interstitial::Last) showLevelInterstitial();
}

// A scene without the level interstitial shows none; one still loading shows nothing.
void LevelsUp::showLevelInterstitial() {
    if (AdsIntertitialLevels* advert = find<AdsIntertitialLevels>()) advert->ShowInterstitial();
}

void LevelsUp::lightStars(std::int32_t rating) {
    const std::array<const Ref<Button>*, 3> stars = {&star1, &star2, &star3};
    // A rating of 2 gives star1 and star2 the lit sprite and leaves star3 as it was; an unset
    // button is skipped.
    for (std::int32_t i = 0; i < rating; ++i) {
        if (Button* b = stars[static_cast<std::size_t>(i)]->get()) b->image = Star;
    }
}

void LevelsUp::unlock(const LevelRow& row) {
    // Only a win of the highest unlocked level unlocks the next one.
    if (maxLevel != currentLevel) return;
    if (row.debugLines == DebugLines::Bare) log("levelup " + decimal(row.unlockValue()));
    prefs().setInt(keys::kMaxLevel, row.unlockValue());
}

}  // namespace skypop
