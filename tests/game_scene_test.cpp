// Level play end to end: the "Game" scene on a fresh store, popped and escaped through the
// engine's own taps and contacts; the balloon and the spawners in small fixture scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "level/AttemptProgress.hpp"
#include "level/BallonControl.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"
#include "scenes/GameScene.hpp"

namespace skypop {
namespace {

TEST(GameScene, FirstRunLabelsShowTheFirstRunValues) {
    Game g;
    g.load();
    SaveLoad& wallet = g.the<SaveLoad>();
    EXPECT_EQ(wallet.Coin->text, "0");
    EXPECT_EQ(wallet.Bomb->text, "1");
    EXPECT_EQ(wallet.Thunder->text, "1");
    EXPECT_EQ(g.the<LevelsUp>().sabit, 10);
}

TEST(GameScene, TenPopsWinLevelOneWithThreeStarsAndUnlockLevelTwo) {
    Game g;
    g.load();
    FinishWall& wall = g.the<FinishWall>();
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("pop " + std::to_string(i));
        GameObject* balloon = g.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        const auto id = balloon->id();
        EXPECT_FALSE(g.active(wall.Pnlvictorius));
        g.pop(*balloon);
        EXPECT_EQ(g.scene().object(id), nullptr);  // gone at the end of the frame
        EXPECT_EQ(wall.clickCount, i);
        // Each balloon pays 5 as it goes, while level 1 is the highest unlocked: the tenth
        // pop unlocks level 2 before its balloon goes, so it pays nothing.
        EXPECT_EQ(g.coins(), 5 * std::min(i, 9));
    }
    EXPECT_EQ(wall.count, 0);
    EXPECT_TRUE(g.active(wall.Pnlvictorius));
    EXPECT_FALSE(g.active(wall.Pnlgameover));
    LevelsUp& levels = g.the<LevelsUp>();
    for (const Ref<Button>* star : {&levels.star1, &levels.star2, &levels.star3}) {
        EXPECT_EQ((*star)->image.id, "star_lit");
    }
    EXPECT_EQ(g.prefs.getInt("img1"), 3);
    EXPECT_EQ(g.prefs.getInt("MaxLevel"), 2);
    EXPECT_EQ(g.the<SaveLoad>().Coin->text, "45");

    // Level 1 is no longer the highest unlocked: an escape costs nothing and pays nothing.
    g.escape(g.balloonOnField());
    EXPECT_EQ(wall.count, 1);
    EXPECT_EQ(g.coins(), 45);
}

TEST(GameScene, EscapesCostThePenaltyAndTheTenthShowsGameOver) {
    Game g;
    storeLevel(g, 100, 1, 1);
    g.load();
    FinishWall& wall = g.the<FinishWall>();
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("escape " + std::to_string(k));
        GameObject* balloon = g.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        const auto id = balloon->id();
        g.escape(*balloon);
        EXPECT_EQ(g.scene().object(id), nullptr);
        EXPECT_EQ(wall.count, k);
        // The penalty takes 10, then the escaped balloon still pays its 5.
        EXPECT_EQ(g.coins(), 100 - 5 * k);
        EXPECT_EQ(g.the<SaveLoad>().Coin->text, std::to_string(100 - 5 * k));
        EXPECT_EQ(g.active(wall.Pnlgameover), k == 10);
    }
    EXPECT_FALSE(g.active(wall.Pnlvictorius));

    // Later escapes are counted but lose nothing more.
    wall.Pnlgameover->setActive(false);
    g.escape(g.balloonOnField());
    EXPECT_EQ(wall.count, 11);
    EXPECT_FALSE(g.active(wall.Pnlgameover));
}

// The attempt line reads the counts as a script may set them, to the ends of their range.
TEST(GameScene, TheAttemptLineShowsAnyCountsWithinTheirRange) {
    struct Case {
        std::int32_t pops, escapes;
        std::string shown;
    };
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {0, 0, "Pops 0/10   Escapes left 10"},
        {3, 4, "Pops 3/10   Escapes left 6"},
        {0, 12, "Pops 0/10   Escapes left 0"},
        {0, -5, "Pops 0/10   Escapes left 15"},
        {least, least, "Pops -2147483648/10   Escapes left 2147483647"},
        {most, most, "Pops 2147483647/10   Escapes left 0"},
    };
    for (const Case& c : cases) {
        Game g;
        g.load();
        FinishWall& wall = g.the<FinishWall>();
        wall.clickCount = c.pops;
        wall.count = c.escapes;
        g.step();
        EXPECT_EQ(g.the<AttemptProgress>().text->text, c.shown) << c.pops << " " << c.escapes;
    }
}

TEST(GameScene, BalloonsStartBelowTheFieldAndCrossItInAFewSeconds) {
    Game g;
    storeLevel(g, 0, 0, 0);  // no level: the balloons simply rise
    g.load();
    GameObject* balloon = g.nextBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_LT(balloon->position().y, -6.75f - 0.5f);  // out of view
    const auto id = balloon->id();
    int frames = 0;
    while (g.scene().object(id) && frames < 1200) {
        g.step();
        ++frames;
    }
    EXPECT_EQ(g.the<FinishWall>().count, 1);
    EXPECT_GT(frames, 2 * 60);
    EXPECT_LT(frames, 7 * 60);
}

TEST(GameScene, TheFiveBalloonKindsRiseAtDifferentSpeeds) {
    Game g;
    storeLevel(g, 0, 0, 0);
    g.load();
    std::map<std::string, float> speeds;
    for (int i = 0; i < 3000 && speeds.size() < 5; ++i) {
        for (GameObject* b : g.balloons()) speeds[b->name()] = b->get<BallonControl>()->speed;
        g.step();
    }
    ASSERT_EQ(speeds.size(), 5u);
    std::vector<float> distinct;
    for (const auto& [name, speed] : speeds) distinct.push_back(speed);
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
}

TEST(GameScene, ABalloonRisesItsSpeedEachFrameOnlyWhilePlayRuns) {
    Game g;
    g.load();
    GameObject* balloon = g.nextBalloon();
    ASSERT_NE(balloon, nullptr);
    const float speed = balloon->get<BallonControl>()->speed;
    const float y0 = balloon->position().y;
    g.step();
    EXPECT_FLOAT_EQ(balloon->position().y, y0 + speed);

    Spawner& flag = g.the<Spawner>();
    flag.gameState = false;
    const Vec3 still = balloon->position();
    g.step(30);
    EXPECT_EQ(balloon->position().y, still.y);
    g.pop(*balloon);  // ignored while paused
    EXPECT_NE(g.scene().object(balloon->id()), nullptr);
    EXPECT_EQ(g.the<FinishWall>().clickCount, 0);

    flag.gameState = true;
    g.step();
    EXPECT_FLOAT_EQ(balloon->position().y, still.y + speed);
}

// A dumped object is a balloon of either play scene (no pickup).
bool isBalloon(const Json& object) {
    return std::any_of(object["components"].begin(), object["components"].end(), [](const Json& c) {
        return c == "BallonControl" || c == "BallonControl4Endless";
    });
}

std::size_t balloonsIn(const Json& dump) {
    return static_cast<std::size_t>(
        std::count_if(dump["objects"].begin(), dump["objects"].end(), isBalloon));
}

// The id of the balloon made last (ids grow with creation), 0 when there is none.
std::uint64_t newestBalloon(const Json& dump) {
    std::uint64_t newest = 0;
    for (const Json& o : dump["objects"]) {
        if (isBalloon(o)) newest = std::max(newest, o["id"].get<std::uint64_t>());
    }
    return newest;
}

// However play stops (the pause, the quit question, the focus lost), no spawner makes a
// balloon while it does not run, in levels with one, two and three spawners and in endless;
// resuming brings at most one balloon a spawner within one interval, and then they come at
// the usual pace.
TEST(GameScene, NoSpawnerMakesABalloonWhilePlayDoesNotRun) {
    struct Case {
        const char* what;
        std::string open;  // the scene and the level
        const char* stop;
        const char* resume;
        std::size_t spawners;
        double interval;  // seconds between ticks
    };
    const std::string level1 = "load Game\n";
    auto level = [](int n) {
        const std::string l = std::to_string(n);
        return "prefs set CurrentLevel int " + l + "\nprefs set MaxLevel int " + l +
               "\nload Game\n";
    };
    const Case cases[] = {
        {"level 1, the pause button", level1, "click Pause", "click Pause", 1, 2},
        {"level 1, the quit question", level1, "click Quit", "click Stay", 1, 2},
        {"level 1, focus lost", level1, "app focus-lost", "click Pause", 1, 2},
        {"level 22, two spawners", level(22), "click Pause", "click Pause", 2, 2},
        {"level 43, three spawners", level(43), "click Pause", "click Pause", 3, 2},
        {"endless", "load Endless-Scene\n", "click Pause", "click Pause", 1, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string justUnder = std::to_string(c.interval - 0.05);
        const Driven run =
            drive(c.open + "seconds 3.5\n" + c.stop + "\ndump\nseconds 60\ndump\n" + c.resume +
                  "\ndump\nseconds " + justUnder + "\ndump\nseconds 10\ndump\n");
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.printed.size(), 5u);
        const Json& paused = run.printed[0];
        const Json& after = run.printed[1];
        const Json& resumed = run.printed[2];
        EXPECT_FALSE(after["components"]["Spawner"]["gameState"]);
        EXPECT_TRUE(resumed["components"]["Spawner"]["gameState"]);
        EXPECT_EQ(balloonsIn(after), balloonsIn(paused)) << "a minute away makes no balloon";
        if (paused["components"].contains("LevelsUp")) {
            EXPECT_EQ(after["components"]["LevelsUp"]["ballonCount"],
                      paused["components"]["LevelsUp"]["ballonCount"]);
        }
        EXPECT_LE(balloonsIn(run.printed[3]), balloonsIn(paused) + c.spawners);
        EXPECT_GT(newestBalloon(run.printed[4]), newestBalloon(paused)) << "then they come again";
    }
}

TEST(GameScene, LaterLevelsRunTheExtraSpawnersFromTheStart) {
    struct Case {
        std::int32_t level;
        bool spawner2, spawner3;
    };
    for (const Case& c : {Case{21, false, false}, Case{22, true, false}, Case{43, true, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Game g;
        storeLevel(g, 0, c.level, c.level);
        g.load();
        FinishWall& wall = g.the<FinishWall>();
        EXPECT_EQ(g.active(wall.Spawner2), c.spawner2);
        EXPECT_EQ(g.active(wall.Spawner3), c.spawner3);
        // One spawner ticks at most sixteen times in thirty seconds; each extra one adds its
        // own. The balloons stand where they are made, so none escapes and ends the attempt.
        const Spawner4Levels& spawner = g.the<Spawner4Levels>();
        for (const auto* t : {&spawner.ballon0, &spawner.ballon1, &spawner.ballon2,
                              &spawner.ballon3, &spawner.ballon4}) {
            t->get()->get<BallonControl>()->speed = 0;
        }
        g.step(30 * 60);
        const int spawners = 1 + c.spawner2 + c.spawner3;
        EXPECT_GT(g.the<LevelsUp>().ballonCount, 16 * (spawners - 1));
        EXPECT_LE(g.the<LevelsUp>().ballonCount, 16 * spawners);
    }
}

TEST(GameScene, LeavingTheHighestLevelPaysForEveryBalloonStillInPlay) {
    Game g;
    g.load();
    g.click("Pause");  // they stand still below the field
    for (int i = 0; i < 3; ++i) g.balloonOnField().setPosition(-3.0f + 3 * i, -8.5f);
    const auto inPlay = static_cast<std::int32_t>(g.balloons().size());
    ASSERT_GE(inPlay, 3);
    g.load();  // the reload tears the old attempt down
    EXPECT_EQ(g.coins(), 5 * inPlay);
    EXPECT_EQ(g.the<FinishWall>().clickCount, 0);  // a fresh attempt
}

TEST(PlayScenes, EveryButtonBindingNamesAnExistingOperation) {
    // At least the victory panel's three stars, or the pause, menu and power-up buttons.
    const struct {
        const char* name;
        SceneBuilder build;
        int buttons;
    } scenes[] = {{"Game", buildGameScene, 3}, {"Endless-Scene", buildEndlessScene, 5}};
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Game g(scene.name, scene.build, {});
        g.load();
        ASSERT_FALSE(bindingResolves("LevelsUp.NoSuchOp"));
        ASSERT_FALSE(bindingResolves("SaveLoad.GetBomb"));
        ASSERT_TRUE(bindingResolves("SaveLoad.GetBomb 5"));
        int buttons = 0;
        for (GameObject* o : g.scene().objects()) {
            const Button* b = o->get<Button>();
            if (!b) continue;
            ++buttons;
            for (const std::string& binding : b->onClick) {
                EXPECT_TRUE(bindingResolves(binding)) << binding;
            }
        }
        EXPECT_GE(buttons, scene.buttons);
    }
}

// --- The balloon and the spawners in fixture scenes --------------------------------------

// A run flag, the referees, the wallet and a balloon template with four plain drops.
GameObject& buildPopper(Scene& s) {
    s.create("Spawner").add<Spawner>();  // no templates: only the run flag
    auto& wall = s.create("FinishWall").add<FinishWall>();
    wall.Pnlvictorius = &s.create("Pnlvictorius").setActive(false);
    s.create("LevelsUp").add<LevelsUp>();
    s.create("GameManager").add<GameManager>();
    s.create("SaveLoad").add<SaveLoad>();
    GameObject& balloon = s.createTemplate("balloon").setTag("Enemy");
    balloon.add<Collider>().circle(0.5f);
    auto& control = balloon.add<BallonControl>();
    control.bonus1 = &s.createTemplate("coin");
    control.bomb = &s.createTemplate("bomb");
    control.thunder = &s.createTemplate("thunder");
    control.rewarded = &s.createTemplate("credit");
    return balloon;
}

struct Popper {
    static constexpr std::uint32_t kSeed = 1234;
    GameObject* balloonTemplate = nullptr;
    Game g{[this](Scene& s) { balloonTemplate = &buildPopper(s); }, EngineOptions{.seed = kSeed}};

    Popper(std::int32_t current, std::int32_t max) {
        storeLevel(g, 0, current, max);
        g.load();
    }
    GameObject& balloonAt(float x, float y) {
        return *g.scene().instantiate(*balloonTemplate, {x, y, 0.5f});
    }
    void popNew(float x = 0, float y = 0) { g.pop(balloonAt(x, y)); }
    std::size_t copiesOf(const std::string& name) {
        std::size_t n = 0;
        for (GameObject* o : g.scene().objects()) n += o->name() == name;
        return n;
    }
};

TEST(LevelBalloon, OnlyThePopThatReachesThePopsNeededEvaluates) {
    Popper p(1, 1);  // level 1 logs two lines on every evaluation
    EXPECT_EQ(p.g.engine.log().takeNew(), (std::vector<std::string>{"1", "1"}));
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE("pop " + std::to_string(i));
        p.popNew();
        const auto lines = p.g.engine.log().takeNew();
        if (i == 10) {
            EXPECT_EQ(lines, (std::vector<std::string>{"1", "1", "levelup 2"}));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    EXPECT_TRUE(p.g.active(p.g.the<FinishWall>().Pnlvictorius));
}

TEST(LevelBalloon, PaysFiveCoinsHoweverItGoesButOnlyOnTheHighestUnlockedLevel) {
    struct Case {
        std::int32_t current, max, paid;
    };
    for (const Case& c : {Case{3, 3, 5}, Case{1, 3, 0}, Case{0, 0, 5}}) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.max));
        Popper popped(c.current, c.max);
        popped.popNew();
        EXPECT_EQ(popped.g.coins(), c.paid);

        Popper cleared(c.current, c.max);  // removed by a wall or a power-up
        cleared.g.scene().destroy(cleared.balloonAt(0, 0));
        cleared.g.step();
        EXPECT_EQ(cleared.g.coins(), c.paid);
        EXPECT_EQ(cleared.g.the<FinishWall>().clickCount, 0);
    }
}

TEST(LevelBalloon, ATapOnAnObjectNotTaggedEnemyDoesNothing) {
    Popper p(0, 0);
    GameObject& balloon = p.balloonAt(0, 0);
    balloon.setTag("Decoy");
    p.g.pop(balloon);
    EXPECT_NE(p.g.scene().object(balloon.id()), nullptr);
    EXPECT_EQ(p.g.the<FinishWall>().clickCount, 0);
}

TEST(LevelBalloon, RisesAsATwoDimensionalPoint) {
    Popper p(0, 0);
    GameObject& balloon = p.balloonAt(2, -3);
    p.g.step();
    EXPECT_FLOAT_EQ(balloon.position().x, 2);
    EXPECT_FLOAT_EQ(balloon.position().y, -3 + 0.05f);
    EXPECT_EQ(balloon.position().z, 0);
}

TEST(LevelBalloon, PopsDropPickupsAtTheirPlaceAtTheirOwnRates) {
    Popper p(0, 0);  // no level: no victory gets in the way
    constexpr int kPops = 8000;
    for (int i = 0; i < kPops; ++i) {
        GameObject& balloon = p.balloonAt(1.5f, -2.5f);
        balloon.get<BallonControl>()->onTap();  // taps without frames: no spawn tick draws
    }
    // One chance in 19 for a coin, in 14 for a bomb and for a thunder, in 8 for a credit, each
    // drawn on its own: the counts land within a fifth of what the chances make.
    const std::map<std::string, double> chances = {
        {"coin", 1.0 / 19}, {"bomb", 1.0 / 14}, {"thunder", 1.0 / 14}, {"credit", 1.0 / 8}};
    for (const auto& [name, chance] : chances) {
        EXPECT_NEAR(double(p.copiesOf(name)), kPops * chance, kPops * chance / 5) << name;
    }
    for (GameObject* o : p.g.scene().objects()) {
        if (!chances.contains(o->name())) continue;
        EXPECT_EQ(o->position().x, 1.5f);
        EXPECT_EQ(o->position().y, -2.5f);
        EXPECT_EQ(o->position().z, 0);
    }
    EXPECT_EQ(p.g.the<FinishWall>().clickCount, kPops);
}

// A level spawner at (3, -2, 0.5) and a run-flag spawner, sharing five plain templates.
struct SpawnerScene {
    Spawner4Levels* level = nullptr;
    Spawner* flag = nullptr;
    bool levelSwitch = true;
    bool runFlag = true;
    std::int32_t levelSpawnspeed = 2;
    bool flagHasTemplates = false;

    void build(Scene& s) {
        s.create("LevelsUp").add<LevelsUp>();
        std::array<GameObject*, 5> t{};
        for (int i = 0; i < 5; ++i) t[i] = &s.createTemplate("b" + std::to_string(i));
        GameObject& at = s.create("Spawner4Levels");
        at.setPosition(Vec3{3, -2, 0.5f});
        level = &at.add<Spawner4Levels>();
        level->gameState = levelSwitch;
        level->spawnspeed = levelSpawnspeed;
        level->ballon0 = t[0], level->ballon1 = t[1], level->ballon2 = t[2];
        level->ballon3 = t[3], level->ballon4 = t[4];
        flag = &s.create("Spawner").add<Spawner>();
        flag->gameState = runFlag;
        if (flagHasTemplates) {
            flag->ballon0 = t[0], flag->ballon1 = t[1], flag->ballon2 = t[2];
            flag->ballon3 = t[3], flag->ballon4 = t[4];
        }
    }
};

struct Spawning {
    SpawnerScene setup;
    Game g;
    explicit Spawning(SpawnerScene s, std::uint32_t seed = 7)
        : setup(s), g([this](Scene& sc) { setup.build(sc); }, EngineOptions{.seed = seed}) {
        storeLevel(g, 0, 0, 0);
        g.load();
    }
    std::vector<GameObject*> spawned() {
        std::vector<GameObject*> out;
        for (GameObject* o : g.scene().objects()) {
            if (o->name().size() == 2 && o->name()[0] == 'b') out.push_back(o);
        }
        return out;
    }
};

TEST(Spawners, LevelSpawnerDrawsWithinTenUnitsAndLeavesAboutOneTickInSixEmpty) {
    Spawning s({.levelSpawnspeed = 100000});  // the timer ticks once; the test ticks the rest
    s.g.step();
    const std::size_t before = s.spawned().size();
    constexpr int kTicks = 600;
    for (int i = 0; i < kTicks; ++i) s.setup.level->spawning();
    const auto all = s.spawned();
    const auto created = static_cast<int>(all.size() - before);
    EXPECT_GT(kTicks - created, 70);  // empty ticks, about 100
    EXPECT_LT(kTicks - created, 130);
    EXPECT_EQ(s.g.the<LevelsUp>().ballonCount, static_cast<std::int32_t>(all.size()));

    std::map<std::string, int> byTemplate;
    float lo = 100, hi = -100;
    for (GameObject* o : all) {
        ++byTemplate[o->name()];
        const Vec3 p = o->position();
        EXPECT_GE(p.x, -7.0f);
        EXPECT_LE(p.x, 13.0f);
        EXPECT_EQ(p.y, -2.0f);
        EXPECT_EQ(p.z, 0.5f);
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    EXPECT_LT(lo, -6.5f);
    EXPECT_GT(hi, 12.5f);
    ASSERT_EQ(byTemplate.size(), 5u);
    for (const auto& [name, n] : byTemplate) {
        EXPECT_GT(n, 70) << name;
        EXPECT_LT(n, 130) << name;
    }
}

TEST(Spawners, LevelSpawnerTicksAtOnceThenEverySpawnspeedSeconds) {
    Spawning s({.levelSpawnspeed = 3});
    const double start = s.g.engine.time();
    std::vector<double> creations;
    std::int32_t seen = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        s.g.step();
        if (s.g.the<LevelsUp>().ballonCount != seen) {
            seen = s.g.the<LevelsUp>().ballonCount;
            creations.push_back(s.g.engine.time() - start);
        }
    }
    ASSERT_GE(creations.size(), 15u);
    EXPECT_LT(creations.front(), 0.1);  // the first tick comes at once
    for (std::size_t i = 1; i < creations.size(); ++i) {
        const double k = creations[i] / 3;
        EXPECT_NEAR(k, std::round(k), 1e-6) << creations[i];
    }
}

TEST(Spawners, ALevelSpawnerSwitchedOffNeverSpawnsNorEvaluates) {
    Spawning s({.levelSwitch = false});
    s.g.step(10 * 60);
    EXPECT_TRUE(s.spawned().empty());
    EXPECT_EQ(s.g.the<LevelsUp>().ballonCount, 0);
}

TEST(Spawners, TheRunFlagSpawnerSpawnsOnlyWhileTheFlagIsSet) {
    Spawning s({.levelSwitch = false, .runFlag = false, .flagHasTemplates = true});
    s.g.step(10 * 60);
    EXPECT_TRUE(s.spawned().empty());
    s.setup.flag->gameState = true;
    s.g.step(10 * 60);
    EXPECT_GE(s.spawned().size(), 3u);
    EXPECT_EQ(s.g.the<LevelsUp>().ballonCount, 0);  // it reports to no level table
}

}  // namespace
}  // namespace skypop
