#pragma once
// The referee of one attempt at a level: the level table, the pops needed, the extra
// spawners, and the victory with its stars and unlock.

#include <cstdint>
#include <optional>
#include <string>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class FinishWall;

// Stars by escapes: A (levels 1-21) gives 3 up to 2 escapes, 2 at 3; B (22-63) gives 3 up to
// 1 escape, 2 at 2. Both give 1 star from there on.
enum class StarRule { A, B };
// Whether the unlock compares the levels read at start, or re-reads them at every evaluation.
enum class UnlockTest { Start, Reread };
// Where the level interstitial comes in the victory: before Victorius or after the unlock.
enum class Interstitial { First, Last };
// The debug lines of an evaluation: none, bare numbers (level 1), or with the suffixes
// "Current" and "max" (level 4) or "current" and "max" (level 5).
enum class DebugLines { None, Bare, CapitalCurrentSuffix, LowerCurrentSuffix };

struct LevelRow {
    std::int32_t level = 0;
    std::int32_t popsNeeded = 0;
    int extraSpawners = 0;  // 1: Spawner2; 2: Spawner2 and Spawner3
    StarRule starRule = StarRule::A;
    UnlockTest unlockTest = UnlockTest::Start;
    Interstitial interstitial = Interstitial::Last;
    DebugLines debugLines = DebugLines::None;

    std::string starsKey() const;
    std::int32_t unlockValue() const { return level + 1; }  // level 63 unlocks "64"
};

// The row of levels 1 to 63; no row for any other number.
std::optional<LevelRow> levelRow(std::int32_t level);
// 1 to 3 stars for a won attempt with this many escapes.
std::int32_t starRating(StarRule rule, std::int32_t escapes);

class LevelsUp : public Behaviour<LevelsUp> {
public:
    static constexpr const char* kClassName = "LevelsUp";
    static void bind(Binder<LevelsUp>& b);

    std::int32_t ballonCount = 0;  // balloons spawned this attempt
    std::int32_t sabit = 0;        // pops needed; 0 until the first evaluation
    Ref<Button> star1;
    Ref<Button> star2;
    Ref<Button> star3;
    Sprite Star;  // the lit star

    void start() override;
    // One evaluation of the level table.
    void Levels();

private:
    void writeDebugLines(const LevelRow& row);
    void declareVictory(const LevelRow& row, FinishWall& wall);
    void lightStars(std::int32_t rating);
    void unlock(const LevelRow& row);
    void showLevelInterstitial();

    std::int32_t maxLevel = 0;
    std::int32_t currentLevel = 0;
    // Later evaluations of a won attempt (each spawn runs one) must not win it again.
    bool victoryDeclared = false;
};

}  // namespace skypop
