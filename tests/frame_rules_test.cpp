// The rules of a frame that the game relies on and that no single component shows: what a
// dying object may still receive, when the store commits, when destructions finish, who may
// start first. Each is shown where the game meets it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "TempFolder.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "menus/MenuManager.hpp"
#include "menus/Sounds.hpp"
#include "platform/SqlitePrefStore.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop {
namespace {

class Fragile;
class Chain;
class Clock;
class Writer;
// The classes of these tests' scenes.
using FrameRulesClasses = ClassList<EngineClasses, Fragile, Chain, Clock, Writer>;

}  // namespace

template <class T>
requires FrameRulesClasses::holds<T>
struct EnrolledIn<T> : FrameRulesClasses {
};

namespace {

namespace fs = std::filesystem;

// Goes when tapped and counts the taps it received.
class Fragile : public Behaviour<Fragile> {
public:
    static constexpr const char* kClassName = "Fragile";
    static void bind(Binder<Fragile>&) {}
    int* taps = nullptr;
    void onTap() override {
        ++*taps;
        destroy(object());
    }
};

// When destroyed, takes its target with it.
class Chain : public Behaviour<Chain> {
public:
    static constexpr const char* kClassName = "Chain";
    static void bind(Binder<Chain>& b) { b.field("target", &Chain::target); }
    Ref<GameObject> target;
    std::vector<std::string>* gone = nullptr;
    void onDestroy() override {
        gone->push_back(object().name());
        if (GameObject* t = target.get()) destroy(*t);
    }
};

// Ticks every second from its start.
class Clock : public Behaviour<Clock> {
public:
    static constexpr const char* kClassName = "Clock";
    static void bind(Binder<Clock>&) {}
    int* ticks = nullptr;
    void start() override {
        invokeRepeating([this] { ++*ticks; }, 1, 1);
    }
};

// Writes a count into the store from its per-frame hook.
class Writer : public Behaviour<Writer> {
public:
    static constexpr const char* kClassName = "Writer";
    static void bind(Binder<Writer>&) {}
    void update() override { prefs().setInt("Frames", prefs().getInt("Frames") + 1); }
};

TEST(FrameRules, AnObjectTappedTwiceInOneFrameTakesOneTap) {
    int taps = 0;
    Headless h(SceneRegistry().classes(Classes(FrameRulesClasses{})).add("World", 0, [&](Scene& s) {
        auto& f = s.create("target").add<Fragile>();
        f.taps = &taps;
        f.object().add<Collider>().circle(1);
    }));
    h.open("World");
    const auto id = h.scene().findByName("target")->id();
    h.engine.tapObject(id);
    h.engine.tapWorld({0, 0});
    h.engine.tapObject(id);
    h.step();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(h.scene().object(id), nullptr);
}

TEST(FrameRules, ABalloonTappedTwiceInOneFramePopsAndDropsOnce) {
    // Two games from one seed; in one the balloon takes a second tap in the same frame. Any
    // second drop roll would leave the generators apart.
    constexpr std::uint32_t kSeed = 99;
    Game once(buildGameScene, EngineOptions{.seed = kSeed});
    Game twice(buildGameScene, EngineOptions{.seed = kSeed});
    for (Game* g : {&once, &twice}) {
        storeLevel(*g, 0, 0, 0);
        g->load();
        GameObject* balloon = g->nextBalloon();
        ASSERT_NE(balloon, nullptr);
        g->engine.tapObject(balloon->id());
        if (g == &twice) g->engine.tapObject(balloon->id());
        g->step();
    }
    EXPECT_EQ(twice.the<FinishWall>().clickCount, 1);
    EXPECT_EQ(twice.coins(), once.coins());
    EXPECT_EQ(twice.scene().objects().size(), once.scene().objects().size());
    EXPECT_EQ(twice.engine.random().range(0, 1 << 30), once.engine.random().range(0, 1 << 30));
}

TEST(FrameRules, TheStoreCommitsAtTheEndOfTheFrameThatWroteIt) {
    const TempFolder folder("skypop-frame");
    const fs::path file = folder.path() / "prefs.sqlite";
    {
        const SceneRegistry scenes =
            SceneRegistry().classes(Classes(FrameRulesClasses{})).add("World", 0, [](Scene& s) {
                s.create("w").add<Writer>();
            });
        SqlitePrefStore store(file);
        RecordingAudioDevice audio{ClipBank{}};
        Engine engine(scenes, store, audio);
        engine.loadScene("World");
        engine.step();  // built and started
        for (int frame = 1; frame <= 3; ++frame) {
            engine.step();
            EXPECT_EQ(SqlitePrefStore(file).getInt("Frames"), frame);
        }
    }
}

TEST(FrameRules, DestructionsCausedByDestroyHandlersFinishInTheSameFrame) {
    std::vector<std::string> gone;
    Headless h(SceneRegistry().classes(Classes(FrameRulesClasses{})).add("World", 0, [&](Scene& s) {
        auto& first = s.create("first").add<Chain>();
        auto& second = s.create("second").add<Chain>();
        auto& third = s.create("third").add<Chain>();
        first.target = &second.object();
        second.target = &third.object();
        for (Chain* c : {&first, &second, &third}) c->gone = &gone;
    }));
    h.open("World");
    h.scene().destroy(*h.scene().findByName("first"));
    h.step();
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(h.scene().objects().empty());
}

TEST(FrameRules, ATimerWhoseOwnerIsDestroyedInTheFrameDoesNotTick) {
    struct Run {
        int ticks = 0, taps = 0;
        Headless h{
            SceneRegistry().classes(Classes(FrameRulesClasses{})).add("World", 0, [this](Scene& s) {
                GameObject& o = s.create("clock");
                o.add<Clock>().ticks = &ticks;
                o.add<Fragile>().taps = &taps;
                o.add<Collider>().circle(1);
            })};
        Run() {
            h.open("World");
            while (ticks == 0) h.step();
        }
    };
    Run free;  // finds the frame of the second tick
    int frames = 0;
    while (free.ticks == 1) {
        free.h.step();
        ++frames;
    }
    Run tapped;  // destroys the clock by a tap in that frame, before timers run
    tapped.h.step(frames - 1);
    tapped.h.engine.tapObject(tapped.h.scene().findByName("clock")->id());
    tapped.h.step();
    EXPECT_EQ(tapped.taps, 1);
    EXPECT_EQ(tapped.ticks, 1);
}

TEST(FrameRules, OnAFreshStoreTheWalletStartsBeforeEverythingThatReadsIt) {
    // The real scene, and one where the wallet is made after the sounds that read its setting.
    const SceneBuilder walletLast = [](Scene& s) {
        GameObject& o = s.create("Sounds");
        auto& tune = s.create("bg", &o).add<AudioSource>();
        tune.clip = "music";
        o.add<Sounds>().bg = &tune;
        s.create("SaveLoad").add<SaveLoad>();
    };
    for (const SceneBuilder& build : {SceneBuilder(buildGameScene), walletLast}) {
        Game g(build);
        g.load();
        EXPECT_EQ(g.engine.log().takeNew().front(), "On");  // the first-run setting
        EXPECT_TRUE(g.the<Sounds>().bg->isPlaying());
    }
    Game g;
    g.load();
    EXPECT_EQ(g.the<MenuManager>().txtCurrentLevel->text, "1");
    EXPECT_EQ(g.the<LevelsUp>().sabit, 10);
}

TEST(FrameRules, AnOutcomeAfterTheOtherShowsBothPanels) {
    for (const bool wonFirst : {true, false}) {
        SCOPED_TRACE(wonFirst ? "victory, then defeat" : "defeat, then victory");
        Game g;
        storeLevel(g, 0, 1, 1);
        g.load();
        FinishWall& wall = g.the<FinishWall>();
        if (wonFirst) {
            wall.clickCount = 9;
            g.pop(*g.nextBalloon());
            ASSERT_TRUE(g.active(wall.Pnlvictorius));
            // Play is frozen: only a balloon placed on the wall still escapes.
            for (int i = 0; i < 10; ++i) g.escape(g.balloonOnField());
        } else {
            wall.count = 9;
            g.escape(*g.nextBalloon());
            ASSERT_TRUE(g.active(wall.Pnlgameover));
            // An evaluation of the level table that finds the pops needed.
            wall.clickCount = 10;
            g.the<LevelsUp>().Levels();
            g.step();
        }
        EXPECT_TRUE(g.active(wall.Pnlvictorius));
        EXPECT_TRUE(g.active(wall.Pnlgameover));
    }
}

}  // namespace
}  // namespace skypop
