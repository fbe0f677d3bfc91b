// What a frame of a play scene tells the front ends besides its state: a balloon popped,
// escaped through either wall or cleared by a power-up, each told once, in the frame it
// happens, with where it was and what it showed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
#include "progress/GameManager.hpp"

namespace skypop {
namespace {

constexpr const char* kPlayScenes[] = {"Game", "Endless-Scene"};

// An attempt at no level, so that nothing ends it, or an endless run, with bombs to fire.
struct Field : Game {
    explicit Field(const std::string& scene = "Game")
        : Game(scene, scene == "Game" ? SceneBuilder(buildGameScene) : buildEndlessScene, {}) {
        storeLevel(*this, 0, 0, 0);
        prefs.setInt("Bomb", 3);
        load();
    }
    std::vector<Event> events() const { return {engine.events().begin(), engine.events().end()}; }
    // Balloons stay where they are and no more come (a pause holds them, not the power-ups).
    void freeze() {
        if (auto* level = scene().find<Spawner4Levels>()) level->gameState = false;
        the<Spawner>().gameState = false;
    }
};

TEST(Events, EachWayABalloonGoesIsToldOnceInTheFrameItGoes) {
    struct Case {
        const char* way;
        EventKind kind;
        float y;  // where the balloon is put first; none for the tap
    };
    for (const char* scene : kPlayScenes) {
        for (const Case c :
             {Case{"tap", EventKind::Popped, 0}, Case{"top wall", EventKind::Escaped, 8},
              Case{"bottom wall", EventKind::Escaped, -10.5f}}) {
            SCOPED_TRACE(std::string(scene) + ", " + c.way);
            Field f(scene);
            GameObject* balloon = f.nextBalloon();
            ASSERT_NE(balloon, nullptr);
            const std::uint64_t id = balloon->id();
            const std::string sprite = balloon->get<SpriteRenderer>()->sprite.id;
            if (c.kind == EventKind::Popped) {
                f.engine.tapObject(id);
            } else {
                balloon->setPosition(3, c.y);
            }
            const Vec3 at = balloon->position();
            f.step();
            const std::vector<Event> events = f.events();
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, c.kind);
            EXPECT_EQ(events[0].object, id);
            EXPECT_EQ(events[0].sprite.id, sprite);
            EXPECT_EQ(events[0].size.y, 1.9f);
            EXPECT_EQ(events[0].at.x, at.x);
            EXPECT_NEAR(events[0].at.y, at.y, 0.1f) << "where it was when it went";
            EXPECT_EQ(f.scene().object(id), nullptr);
            f.step();
            EXPECT_TRUE(f.events().empty());
        }
    }
}

TEST(Events, ABombClearsEveryBalloonWithOneEventEach) {
    for (const char* scene : kPlayScenes) {
        SCOPED_TRACE(scene);
        Field f(scene);
        f.step(4 * 60);
        f.freeze();
        std::vector<std::uint64_t> up;
        for (GameObject* b : f.balloons()) up.push_back(b->id());
        ASSERT_GE(up.size(), 2u);
        f.click("BombCount button");
        std::vector<std::uint64_t> cleared;
        for (int frame = 0; frame < 120 && cleared.empty(); ++frame) {
            f.step();
            for (const Event& e : f.events()) {
                EXPECT_EQ(e.kind, EventKind::Cleared);
                cleared.push_back(e.object);
            }
        }
        std::sort(up.begin(), up.end());
        std::sort(cleared.begin(), cleared.end());
        EXPECT_EQ(cleared, up);
        EXPECT_TRUE(f.balloons().empty());
    }
}

TEST(Events, WhatIsNoPopEscapeOrClearingTellsNothing) {
    Field f;
    const GameObject* balloon = f.nextBalloon();
    ASSERT_NE(balloon, nullptr);
    // A coin pickup taken by a tap, balloons rising and spawning, and the scene's teardown
    // when the attempt is replayed (every balloon's destroy handler runs).
    GameObject& coin = *f.scene().instantiate(*balloon->get<BallonControl>()->bonus1.get(), {});
    f.engine.tapObject(coin.id());
    for (int frame = 0; frame < 90; ++frame) {
        f.step();
        ASSERT_TRUE(f.events().empty()) << "frame " << frame;
    }
    ASSERT_FALSE(f.balloons().empty());
    f.engine.loadScene("Game");
    f.step();
    EXPECT_TRUE(f.events().empty());
}

}  // namespace
}  // namespace skypop
