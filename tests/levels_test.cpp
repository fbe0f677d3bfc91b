// The level table and the outcome of an attempt: LevelsUp, FinishWall, FinishButtom, driven
// directly in a small scene that holds only the referees and their panels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/FinishButtom.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/GameClasses.hpp"

namespace skypop {
namespace {

// One engine on a fresh in-memory store, playing one scene.
struct Game : Headless {
    // The registry starts with the game's classes and no scene, because the scene is added in
    // open(). A test can therefore fill the store between construction and opening.
    Game() : Headless(SceneRegistry().classes(gameClasses())) {}
    // Registers the builder as scene "Fixture" at index 0 and then opens it by that name. The
    // qualified call is needed because this open hides the one in Headless.
    void open(SceneBuilder build) {
        scenes.add("Fixture", 0, std::move(build));
        Headless::open("Fixture");
    }
    const std::vector<std::string>& log() { return engine.log().lines(); }
};

// The referees of a level and the objects they switch on.
void buildReferees(Scene& s) {
    // The two panels and two spawners start inactive, so finding one active later proves that the
    // referees switched it on. FinishWall reaches them through these references, which must be set
    // before an evaluation needs them.
    auto& wall = s.create("FinishWall").add<FinishWall>();
    wall.Pnlvictorius = &s.create("Pnlvictorius").setActive(false);
    wall.Pnlgameover = &s.create("Pnlgameover").setActive(false);
    wall.Spawner2 = &s.create("Spawner2").setActive(false);
    wall.Spawner3 = &s.create("Spawner3").setActive(false);
    s.create("FinishButtom").add<FinishButtom>();
    auto& levels = s.create("LevelsUp").add<LevelsUp>();
    // Pointers to the three members let one loop fill star1, star2 and star3 in that order. The
    // order matters because the star tests compare the images by position.
    Ref<Button>* stars[] = {&levels.star1, &levels.star2, &levels.star3};
    for (int i = 0; i < 3; ++i) {
        Button& b = s.create("star" + std::to_string(i + 1)).add<Button>();
        // Starts unlit, so a star the win left alone can be told from one it lit.
        b.image = {"star_unlit"};
        *stars[i] = &b;
    }
    // The image a win puts on the earned stars. It has to differ from the unlit one above, or
    // starImages() could not show a rating.
    levels.Star = {"star_lit"};
}

// A level attempt with "CurrentLevel" and "MaxLevel" stored before the scene opens.
struct Attempt {
    // Owns the engine and the scene that wall and levels point into, so both pointers are good
    // only while this game keeps the scene open.
    Game game;
    FinishWall* wall = nullptr;
    LevelsUp* levels = nullptr;

    // The store is filled before the scene opens because the opening already evaluates the level:
    // when the constructor returns, sabit, the extra spawners and the debug lines are set. Values
    // stored later reach only code that reads the store again.
    Attempt(std::int32_t current, std::int32_t max) {
        game.prefs.setInt("Coin", 0);
        game.prefs.setInt("CurrentLevel", current);
        game.prefs.setInt("MaxLevel", max);
        game.open(buildReferees);
        wall = game.scene().find<FinishWall>();
        levels = game.scene().find<LevelsUp>();
    }
    // Reads the panel's own switch, so this means "declared since the panel was last off". Tests
    // turn the panel off by hand to see whether a second declaration comes.
    bool won() const { return wall->Pnlvictorius.get()->activeSelf(); }
    bool lost() const { return wall->Pnlgameover.get()->activeSelf(); }
    std::int32_t stored(const std::string& key) { return game.prefs.getInt(key); }
    std::vector<std::string> starImages() const {
        return {levels->star1->image.id, levels->star2->image.id, levels->star3->image.id};
    }
    // A win evaluated with this many escapes.
    void win(std::int32_t escapes) {
        // Both counters must be in place before Levels() judges them. The clicks are set to
        // exactly sabit, the number the opening evaluation left there, so the win comes at the
        // threshold and not beyond it: 10 clicks on level 1, for example.
        wall->count = escapes;
        wall->clickCount = levels->sabit;
        levels->Levels();
    }
    // One escape through the top wall.
    void escape(const std::string& tag = "Enemy") {
        // A new balloon is made for each call because a counted one is destroyed. The step at the
        // end finishes the frame, which carries out that removal before the next escape. A balloon
        // with a tag the wall ignores stays in the scene.
        GameObject& balloon = game.scene().create("balloon");
        balloon.setTag(tag);
        wall->onContact(balloon);
        game.engine.step();
    }
};

// The expected values of one level, written out by hand and not taken from levelRow(), so that a
// changed row in the game shows up as a difference.
struct TableRow {
    std::int32_t level;
    // Serves two limits: this many clicks win the level, and this many escapes lose it.
    std::int32_t pops;
    // 0 leaves both spawners off, 1 switches on Spawner2, and 2 switches on Spawner2 and Spawner3.
    int extraSpawners;
    // Rule A gives 3 stars for up to 2 escapes, 2 stars for 3, and 1 star from 4 on. Rule B is one
    // escape stricter: 3 stars for up to 1, 2 stars for 2, and 1 star from 3 on.
    StarRule rule;
    const char* starsKey;
    // What "MaxLevel" becomes when the highest unlocked level is won, which is the level's own
    // number plus one.
    std::int32_t unlockValue;
    // Start compares the levels as they were read when the scene opened; Reread looks in the store
    // again at the moment of the win.
    UnlockTest unlockTest;
    Interstitial interstitial;
    // Set for levels 1, 4 and 5, which log the stored levels at an evaluation. The other rows must
    // log nothing.
    bool debugLines;
};

// The whole level table, row by row as the game's design gives it.
constexpr TableRow kTable[] = {
    {1, 10, 0, StarRule::A, "img1", 2, UnlockTest::Start, Interstitial::Last, true},
    {2, 14, 0, StarRule::A, "img2", 3, UnlockTest::Start, Interstitial::Last, false},
    {3, 15, 0, StarRule::A, "img3", 4, UnlockTest::Start, Interstitial::Last, false},
    {4, 17, 0, StarRule::A, "img4", 5, UnlockTest::Start, Interstitial::Last, true},
    {5, 19, 0, StarRule::A, "img5", 6, UnlockTest::Start, Interstitial::Last, true},
    {6, 21, 0, StarRule::A, "img6", 7, UnlockTest::Start, Interstitial::Last, false},
    {7, 22, 0, StarRule::A, "img7", 8, UnlockTest::Reread, Interstitial::Last, false},
    {8, 24, 0, StarRule::A, "img8", 9, UnlockTest::Reread, Interstitial::Last, false},
    {9, 26, 0, StarRule::A, "img9", 10, UnlockTest::Reread, Interstitial::Last, false},
    {10, 27, 0, StarRule::A, "img10", 11, UnlockTest::Reread, Interstitial::Last, false},
    {11, 28, 0, StarRule::A, "img11", 12, UnlockTest::Reread, Interstitial::Last, false},
    {12, 29, 0, StarRule::A, "img12", 13, UnlockTest::Reread, Interstitial::Last, false},
    {13, 31, 0, StarRule::A, "img13", 14, UnlockTest::Reread, Interstitial::Last, false},
    {14, 32, 0, StarRule::A, "img14", 15, UnlockTest::Reread, Interstitial::Last, false},
    {15, 34, 0, StarRule::A, "img15", 16, UnlockTest::Reread, Interstitial::Last, false},
    {16, 36, 0, StarRule::A, "img16", 17, UnlockTest::Reread, Interstitial::First, false},
    {17, 36, 0, StarRule::A, "img17", 18, UnlockTest::Reread, Interstitial::First, false},
    {18, 36, 0, StarRule::A, "img18", 19, UnlockTest::Start, Interstitial::First, false},
    {19, 36, 0, StarRule::A, "img19", 20, UnlockTest::Start, Interstitial::First, false},
    {20, 39, 0, StarRule::A, "img20", 21, UnlockTest::Start, Interstitial::First, false},
    {21, 42, 0, StarRule::A, "img21", 22, UnlockTest::Start, Interstitial::First, false},
    {22, 15, 1, StarRule::B, "img22", 23, UnlockTest::Start, Interstitial::First, false},
    {23, 19, 1, StarRule::B, "img23", 24, UnlockTest::Start, Interstitial::First, false},
    {24, 20, 1, StarRule::B, "img24", 25, UnlockTest::Start, Interstitial::First, false},
    {25, 22, 1, StarRule::B, "img25", 26, UnlockTest::Start, Interstitial::First, false},
    {26, 24, 1, StarRule::B, "img26", 27, UnlockTest::Start, Interstitial::First, false},
    {27, 26, 1, StarRule::B, "img27", 28, UnlockTest::Start, Interstitial::First, false},
    {28, 27, 1, StarRule::B, "img28", 29, UnlockTest::Start, Interstitial::First, false},
    {29, 29, 1, StarRule::B, "img29", 30, UnlockTest::Start, Interstitial::First, false},
    {30, 31, 1, StarRule::B, "img30", 31, UnlockTest::Start, Interstitial::First, false},
    {31, 32, 1, StarRule::B, "img31", 32, UnlockTest::Start, Interstitial::First, false},
    {32, 33, 1, StarRule::B, "img32", 33, UnlockTest::Start, Interstitial::First, false},
    {33, 34, 1, StarRule::B, "img33", 34, UnlockTest::Start, Interstitial::First, false},
    {34, 36, 1, StarRule::B, "img34", 35, UnlockTest::Start, Interstitial::First, false},
    {35, 37, 1, StarRule::B, "img35", 36, UnlockTest::Start, Interstitial::First, false},
    {36, 39, 1, StarRule::B, "img36", 37, UnlockTest::Start, Interstitial::First, false},
    {37, 41, 1, StarRule::B, "img37", 38, UnlockTest::Start, Interstitial::First, false},
    {38, 41, 1, StarRule::B, "img38", 39, UnlockTest::Start, Interstitial::First, false},
    {39, 41, 1, StarRule::B, "img39", 40, UnlockTest::Start, Interstitial::First, false},
    {40, 41, 1, StarRule::B, "img40", 41, UnlockTest::Start, Interstitial::First, false},
    {41, 44, 1, StarRule::B, "img41", 42, UnlockTest::Start, Interstitial::First, false},
    {42, 47, 1, StarRule::B, "img42", 43, UnlockTest::Start, Interstitial::First, false},
    {43, 20, 2, StarRule::B, "img43", 44, UnlockTest::Start, Interstitial::First, false},
    {44, 24, 2, StarRule::B, "img44", 45, UnlockTest::Start, Interstitial::First, false},
    {45, 25, 2, StarRule::B, "img45", 46, UnlockTest::Start, Interstitial::First, false},
    {46, 27, 2, StarRule::B, "img46", 47, UnlockTest::Start, Interstitial::First, false},
    {47, 29, 2, StarRule::B, "img47", 48, UnlockTest::Start, Interstitial::First, false},
    {48, 31, 2, StarRule::B, "img48", 49, UnlockTest::Start, Interstitial::First, false},
    {49, 32, 2, StarRule::B, "img49", 50, UnlockTest::Start, Interstitial::First, false},
    {50, 34, 2, StarRule::B, "img50", 51, UnlockTest::Start, Interstitial::First, false},
    {51, 36, 2, StarRule::B, "img51", 52, UnlockTest::Start, Interstitial::First, false},
    {52, 37, 2, StarRule::B, "img52", 53, UnlockTest::Start, Interstitial::First, false},
    {53, 38, 2, StarRule::B, "img53", 54, UnlockTest::Start, Interstitial::First, false},
    {54, 39, 2, StarRule::B, "img54", 55, UnlockTest::Start, Interstitial::First, false},
    {55, 41, 2, StarRule::B, "img55", 56, UnlockTest::Start, Interstitial::First, false},
    {56, 42, 2, StarRule::B, "img56", 57, UnlockTest::Start, Interstitial::First, false},
    {57, 44, 2, StarRule::B, "img57", 58, UnlockTest::Start, Interstitial::First, false},
    {58, 46, 2, StarRule::B, "img58", 59, UnlockTest::Start, Interstitial::First, false},
    {59, 46, 2, StarRule::B, "img59", 60, UnlockTest::Start, Interstitial::First, false},
    {60, 46, 2, StarRule::B, "img60", 61, UnlockTest::Start, Interstitial::First, false},
    {61, 46, 2, StarRule::B, "img61", 62, UnlockTest::Start, Interstitial::First, false},
    {62, 49, 2, StarRule::B, "img62", 63, UnlockTest::Start, Interstitial::First, false},
    {63, 52, 2, StarRule::B, "img63", 64, UnlockTest::Start, Interstitial::First, false},
};

// The debug lines of one evaluation of level 1, 4 or 5 with these stored levels.
std::vector<std::string> debugLines(std::int32_t level, std::int32_t current, std::int32_t max) {
    // The wording differs by level, down to the capital in level 4's "Current". Level 5 with 5 and
    // 10 stored gives "5current" and "10max", while level 1 gives the bare numbers.
    const std::string c = std::to_string(current), m = std::to_string(max);
    if (level == 1) return {c, m};
    if (level == 4) return {c + "Current", m + "max"};
    if (level == 5) return {c + "current", m + "max"};
    return {};
}

// Plays each row through three attempts: one that is evaluated, falls a pop short and then wins,
// one that is lost, and one whose store changes before the win. The separate attempts are needed
// because a declared victory is not repeated within an attempt.
TEST(LevelTable, EveryRowPlaysAsTheTableSays) {
    // The loop tests the rows it finds, so a row missing from the table would go unnoticed without
    // this count.
    ASSERT_EQ(std::size(kTable), 63u);
    for (const TableRow& row : kTable) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        const std::int32_t L = row.level;

        // The start's evaluation: pops needed, extra spawners, debug lines, nothing won.
        Attempt a(L, L);
        // Nothing here has called Levels() yet, so this value comes from the opening of the scene.
        EXPECT_EQ(a.levels->sabit, row.pops);
        EXPECT_EQ(a.wall->Spawner2->activeSelf(), row.extraSpawners >= 1);
        EXPECT_EQ(a.wall->Spawner3->activeSelf(), row.extraSpawners >= 2);
        const auto expectedLog = row.debugLines ? debugLines(L, L, L) : std::vector<std::string>{};
        EXPECT_EQ(a.game.log(), expectedLog);
        EXPECT_FALSE(a.won());

        // One pop short does not win.
        a.wall->clickCount = row.pops - 1;
        // Level 1 is judged with 9 clicks of the 10 it needs.
        a.levels->Levels();
        EXPECT_FALSE(a.won());
        // Asks whether the key exists, which tells "no rating written" apart from a stored number.
        EXPECT_FALSE(a.game.prefs.has(row.starsKey));
        EXPECT_EQ(a.stored("MaxLevel"), L);

        // The pops needed win; two escapes tell the two star rules apart.
        a.win(2);
        EXPECT_TRUE(a.won());
        // Two escapes is where the rules part: A still gives 3 stars and B gives 2. With none or
        // one, both would give 3.
        EXPECT_EQ(a.stored(row.starsKey), row.rule == StarRule::A ? 3 : 2);
        EXPECT_EQ(a.stored("MaxLevel"), row.unlockValue);
        if (L == 1) {
            // Looks at the last line only, since the earlier evaluations of level 1 have logged
            // their own lines before it.
            EXPECT_EQ(a.game.log().back(), "levelup 2");
        }

        // The defeat comes at the escape that makes the escapes equal the pops needed.
        Attempt lost(L, L);
        // Runs one escape fewer than the limit. On level 1 nine escapes leave the attempt open,
        // and the tenth, made below, ends it.
        for (std::int32_t i = 1; i < row.pops; ++i) lost.escape();
        EXPECT_FALSE(lost.lost());
        lost.escape();
        EXPECT_TRUE(lost.lost());

        // The unlock test: start with other levels stored, make them equal before the win.
        // Only a row that re-reads the store sees them equal and unlocks.
        Attempt reread(L, L + 5);
        const auto lines = row.debugLines ? debugLines(L, L, L + 5) : std::vector<std::string>{};
        EXPECT_EQ(reread.game.log(), lines);  // the lines read the store: 4Current, 9max
        reread.game.prefs.setInt("MaxLevel", L);
        reread.win(0);
        // Level 7 opened with 12 stored and finds 7 at the win, so it writes 8. Level 1 opened
        // with 6, still compares with that, and leaves the 1 in the store.
        EXPECT_EQ(reread.stored("MaxLevel"), row.unlockTest == UnlockTest::Reread ? L + 1 : L);

        // The row as data: its keys and where the level interstitial comes in the victory.
        const auto data = levelRow(L);
        // Stops the test here if the row is missing, because the lines below dereference it.
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->starsKey(), row.starsKey);
        EXPECT_EQ(data->unlockValue(), row.unlockValue);
        EXPECT_EQ(data->interstitial, row.interstitial);
        EXPECT_EQ(data->unlockTest, row.unlockTest);
    }
}

// Tries the neighbours of both ends, 0 and 64, and a value further out on either side.
TEST(LevelTable, HasNoRowOutsideOneToSixtyThree) {
    for (std::int32_t level : {-1, 0, 64, 1000}) EXPECT_FALSE(levelRow(level).has_value()) << level;
}

struct StarCase {
    std::int32_t level;
    std::int32_t escapes;
    std::int32_t stars;
};

TEST(LevelOutcome, StarRulesRateTheWinByEscapes) {
    // The cases sit on both sides of each threshold: 2, 3 and 4 escapes for rule A, and 1, 2 and 3
    // for rule B. Levels 21 and 22 are the last row of A and the first of B, so the same 3 escapes
    // give 2 stars on one and 1 on the other.
    const StarCase cases[] = {
        {1, 0, 3},  {1, 1, 3},  {1, 2, 3},  {1, 3, 2},  {1, 4, 1},  {1, 9, 1},  {21, 3, 2},
        {22, 0, 3}, {22, 1, 3}, {22, 2, 2}, {22, 3, 1}, {22, 7, 1}, {43, 2, 2}, {63, 4, 1},
    };
    for (const StarCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", escapes " + std::to_string(c.escapes));
        Attempt a(c.level, c.level);
        a.win(c.escapes);
        EXPECT_EQ(a.stored("img" + std::to_string(c.level)), c.stars);
        std::vector<std::string> lit;
        // Stars light from the first place on: a rating of 2 expects lit, lit, unlit.
        for (int i = 0; i < 3; ++i) lit.push_back(i < c.stars ? "star_lit" : "star_unlit");
        EXPECT_EQ(a.starImages(), lit);
    }
}

struct UnlockCase {
    std::int32_t current;
    std::int32_t max;
    std::int32_t maxAfter;
};

TEST(LevelOutcome, OnlyAWinOfTheHighestUnlockedLevelUnlocks) {
    // The unlock needs the played level to equal the stored maximum. Level 5 under a maximum of 9
    // and level 10 above it both leave the 9 alone. Winning level 63 stores 64, although the table
    // has no such row.
    const UnlockCase cases[] = {{1, 1, 2}, {5, 9, 9}, {10, 9, 9}, {40, 40, 41}, {63, 63, 64}};
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.current) + ", max " + std::to_string(c.max));
        Attempt a(c.current, c.max);
        a.game.prefs.setInt("img" + std::to_string(c.current), 3);  // a better earlier win
        a.win(4);
        EXPECT_EQ(a.stored("MaxLevel"), c.maxAfter);
        EXPECT_EQ(a.stored("img" + std::to_string(c.current)), 1);  // replaced, even if worse
    }
}

TEST(LevelOutcome, VictoryIsDeclaredOncePerAttempt) {
    // One level from each spawner group. Level 12 also re-reads the store at a win, so it would
    // unlock again if the victory were repeated.
    for (std::int32_t level : {12, 30, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Attempt a(level, level);
        a.win(0);
        ASSERT_TRUE(a.won());
        ASSERT_EQ(a.stored("MaxLevel"), level + 1);

        // What a repeat would change: the panel, the rating, the unlock.
        a.wall->Pnlvictorius->setActive(false);
        // Makes the stored maximum equal to the level again, the state in which a repeated win
        // could unlock.
        a.game.prefs.setInt("MaxLevel", level);
        // Nine escapes would rate 1 star under either rule, so a second rating would replace the 3
        // stored by the first win.
        a.wall->count = 9;
        // Cleared so that the check below proves the next evaluation wrote it afresh.
        a.levels->sabit = 0;
        a.wall->Spawner2->setActive(false);
        a.levels->Levels();

        // The clicks still stand at the number needed, so the panel stays off because the victory
        // was already declared and not because the level is unfinished.
        EXPECT_FALSE(a.won());
        EXPECT_EQ(a.stored("img" + std::to_string(level)), 3);
        EXPECT_EQ(a.stored("MaxLevel"), level);
        // Later evaluations still set the pops needed and the extra spawners.
        EXPECT_EQ(a.levels->sabit, levelRow(level)->popsNeeded);
        // Level 12 has no extra spawner and stays off; 30 and 50 switch theirs on again.
        EXPECT_EQ(a.wall->Spawner2->activeSelf(), level >= 22);
    }
}

TEST(LevelOutcome, DefeatAtTheEscapeThatReachesThePopsNeededAndNotAfter) {
    Attempt a(1, 1);
    // Odd turns send five enemies and even turns four pickups, which makes nine escapes, one short
    // of level 1's ten.
    for (int i = 1; i <= 9; ++i) a.escape(i % 2 ? "Enemy" : "bonus1");  // coin pickups count
    EXPECT_FALSE(a.lost());
    a.escape("Player");  // another tag is no escape
    EXPECT_EQ(a.wall->count, 9);
    EXPECT_FALSE(a.lost());
    a.escape();
    EXPECT_EQ(a.wall->count, 10);
    EXPECT_TRUE(a.lost());

    // Switched off by hand so that a second defeat would show. The count goes on to 11 and 12,
    // past the limit, and the panel must stay off.
    a.wall->Pnlgameover->setActive(false);
    a.escape();
    a.escape();
    EXPECT_EQ(a.wall->count, 12);
    EXPECT_FALSE(a.lost());
}

TEST(LevelOutcome, AnEscapeDestroysTheBalloonAtTheEndOfTheFrame) {
    Attempt a(1, 1);
    GameObject& balloon = a.game.scene().create("balloon").setTag("Enemy");
    GameObject& other = a.game.scene().create("cloud").setTag("Cloud");
    // The ids are taken while both objects exist. After the frame the reference to the balloon may
    // no longer be used, but its id can still be looked up and gives null.
    const auto balloonId = balloon.id(), otherId = other.id();
    // Calls the wall directly and not through escape(), which would step the frame and hide the
    // moment between contact and removal.
    a.wall->onContact(balloon);
    a.wall->onContact(other);
    EXPECT_NE(a.game.scene().object(balloonId), nullptr);
    a.game.engine.step();
    EXPECT_EQ(a.game.scene().object(balloonId), nullptr);
    EXPECT_NE(a.game.scene().object(otherId), nullptr);
}

TEST(LevelOutcome, ALevelOutsideTheTableNeverEnds) {
    for (std::int32_t level : {0, 64}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Attempt a(level, level);
        a.wall->clickCount = 1000;
        a.levels->Levels();
        // Sixty escapes is more than the largest limit in the table, 52, so no row's defeat could
        // be missed for want of escapes.
        for (int i = 0; i < 60; ++i) a.escape();
        // With no row the number needed stays 0, and neither 1000 clicks nor the escapes count as
        // having reached it.
        EXPECT_EQ(a.levels->sabit, 0);
        EXPECT_FALSE(a.won());
        EXPECT_FALSE(a.lost());
        EXPECT_FALSE(a.wall->Spawner2->activeSelf());
        EXPECT_TRUE(a.game.log().empty());
    }
}

TEST(LevelOutcome, BottomWallRemovesBalloonsAndCoinPickupsQuietly) {
    Attempt a(1, 1);
    auto* bottom = a.game.scene().find<FinishButtom>();
    Scene& s = a.game.scene();
    const auto enemy = s.create("balloon").setTag("Enemy").id();
    const auto coin = s.create("coin").setTag("bonus1").id();
    // Has no tag, so it stands for an object the bottom wall must leave in the scene.
    const auto credit = s.create("credit").id();
    // All three contacts come before the single step, so each id still finds its object here and
    // the removals happen together at the end of the frame.
    for (auto id : {enemy, coin, credit}) bottom->onContact(*s.object(id));
    a.game.engine.step();
    EXPECT_EQ(s.object(enemy), nullptr);
    EXPECT_EQ(s.object(coin), nullptr);
    EXPECT_NE(s.object(credit), nullptr);
    // Leaving through the bottom is not an escape and brings the defeat no closer.
    EXPECT_EQ(a.wall->count, 0);
}

TEST(LevelOutcome, ClickplusAndTheSpawnerSwitchesAreBoundOperations) {
    Attempt a(1, 1);
    // Runs the operations by name, the way a button's binding does, so renaming one without its
    // binding name fails here.
    for (const char* op : {"Victorius", "spwner2", "spwner3", "clickplus"}) {
        EXPECT_TRUE(a.game.engine.runBinding(std::string("FinishWall.") + op)) << op;
    }
    EXPECT_EQ(a.wall->clickCount, 1);
    // One click is far from the ten level 1 needs, so the panel is on because "Victorius" was run
    // directly and not because the level was won.
    EXPECT_TRUE(a.won());
    EXPECT_TRUE(a.wall->Spawner2->activeSelf());
    EXPECT_TRUE(a.wall->Spawner3->activeSelf());
}

}  // namespace
}  // namespace skypop
