// The drops of a popped balloon and the two power-ups, on the "Game" scene itself.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "GameFixture.hpp"
#include "level/FinishWall.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
#include "menus/Sounds.hpp"
#include "pickups/PowerUpClear.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop {
namespace {

// An attempt at no level (nothing ends it) with 100 coins and the sound on.
struct Field : Game {
    // The store is filled before load() so that the coin and bomb labels start from these values.
    // Tests that need a real level store it afterwards and load again.
    Field() {
        storeLevel(*this, 100, 0, 0);
        prefs.setText("On", "On");
        prefs.setInt("Bomb", 4);
        load();
    }
    // The level balloon's template, which names the drops.
    GameObject& balloonTemplate() { return *the<Spawner4Levels>().ballon0.get(); }
    GameObject& copy(const Ref<GameObject>& original, Vec2 at) {
        return *scene().instantiate(*original.get(), {at.x, at.y, 0});
    }
    // Coins and credits are copied from the templates that the balloon's BallonControl refers to,
    // so these tests use the same drops as play does.
    GameObject& coin(Vec2 at) { return copy(balloonTemplate().get<BallonControl>()->bonus1, at); }
    GameObject& credit(Vec2 at) {
        return copy(balloonTemplate().get<BallonControl>()->rewarded, at);
    }
    // By id: the object itself is freed once it has gone.
    bool alive(std::uint64_t id) { return scene().object(id) != nullptr; }
    // Clears the run flag directly, bypassing the menu's own pause handling. The flag cleared by
    // noMoreBalloons is a separate one on Spawner4Levels: it stops new balloons while drops go on
    // falling.
    void pause() { the<Spawner>().gameState = false; }
    void noMoreBalloons() { the<Spawner4Levels>().gameState = false; }
    // Counts the power-up effects still on the field, recognised by their SpecialDestroy
    // component. Objects that are no longer live are left out even if the scene still lists them.
    std::size_t effects() {
        std::size_t n = 0;
        for (GameObject* o : scene().objects()) n += o->live() && o->get<SpecialDestroy>();
        return n;
    }
    std::int32_t credits() { return prefs.getInt("Rewarded"); }
};

TEST(CoinPickup, PaysTwentyFiveAndSoundsWhenTappedAlsoWhilePaused) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        Field f;
        if (paused) f.pause();
        GameObject& coin = f.coin({2, 0});
        // The id is kept because the reference must not be used once the tap has removed the coin.
        const auto coinId = coin.id();
        f.pop(coin);
        EXPECT_FALSE(f.alive(coinId));
        EXPECT_EQ(f.coins(), 125);
        EXPECT_EQ(f.the<SaveLoad>().Coin->text, "125");
        EXPECT_EQ(f.the<Sounds>().BonusClick->plays(), 1);
    }
}

TEST(CoinPickup, ATapOnACopyWithAnotherTagPaysNothing) {
    Field f;
    GameObject& coin = f.coin({2, 0});
    const auto coinId = coin.id();
    // The tag decides whether a tap counts. With another tag the same copy neither pays nor
    // disappears.
    coin.setTag("Untagged");
    f.pop(coin);
    EXPECT_TRUE(f.alive(coinId));
    EXPECT_EQ(f.coins(), 100);
}

TEST(Pickups, FallToTheBottomWallAndStandStillWhilePlayIsPaused) {
    Field f;
    f.noMoreBalloons();
    GameObject& coin = f.coin({2, 3});
    const auto coinId = coin.id();
    f.step(10);
    const float moving = coin.position().y;
    // Shows that the coin really falls while play runs; without this, the standstill checked after
    // the pause would prove nothing.
    EXPECT_NE(moving, 3);
    f.pause();
    f.step(60);
    EXPECT_EQ(coin.position().y, moving);
    f.the<Spawner>().gameState = true;
    f.step(10 * 60);
    EXPECT_FALSE(f.alive(coinId));  // taken by the bottom wall, silently
    EXPECT_EQ(f.coins(), 100);
    EXPECT_EQ(f.the<FinishWall>().count, 0);
}

// Each way out must pay once, taking the stored 2 to 3. A credit that paid both for the tap and
// for its removal would end at 4, and one lost with the scene would stay at 2.
TEST(CreditPickup, AddsExactlyOneCreditHoweverItGoes) {
    enum class Way { Tap, BottomWall, Clearing, Teardown };
    for (const Way way : {Way::Tap, Way::BottomWall, Way::Clearing, Way::Teardown}) {
        SCOPED_TRACE(int(way));
        Field f;
        f.noMoreBalloons();
        f.prefs.setInt("Rewarded", 2);
        GameObject& credit = f.credit({-3, 1});
        switch (way) {
            case Way::Tap:
                f.pop(credit);
                break;
            case Way::BottomWall:
                f.step(10 * 60);
                break;
            case Way::Clearing:
                f.the<GameManager>().Bomb();
                f.step(61);
                break;
            case Way::Teardown:
                // Loading again tears down the scene with the credit still in it, and that too has
                // to pay.
                f.load();
                break;
        }
        f.step();
        EXPECT_EQ(f.credits(), 3);
        EXPECT_EQ(f.the<FinishWall>().count, 0);  // falling, it never escapes
    }
}

TEST(PowerUps, ABombShowsOneLessAndClearsEveryBalloonASecondLaterAlsoWhilePaused) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        Field f;
        f.step(4 * 60);
        if (paused) f.pause();
        ASSERT_FALSE(f.balloons().empty());
        const auto coinId = f.coin({5, 0}).id();
        GameManager& manager = f.the<GameManager>();
        // The label says 3 while the store says 4, so the 2 expected after the click shows that
        // the countdown works from the label.
        manager.BombCount->text = "3";
        f.click("BombCount button");
        EXPECT_EQ(manager.BombCount->text, "2");
        EXPECT_EQ(f.effects(), 1u);
        // The clearing is due about 60 steps after the click. The checks at 50 and 62 steps
        // enclose that moment without depending on the exact step, and the paused round shows that
        // the delay runs on regardless of the run flag.
        f.step(50);
        EXPECT_FALSE(f.balloons().empty());  // not yet
        f.step(12);
        EXPECT_TRUE(f.balloons().empty());
        EXPECT_EQ(f.effects(), 0u);
        EXPECT_TRUE(f.alive(coinId));                  // only balloons are cleared
        EXPECT_EQ(f.the<FinishWall>().clickCount, 0);  // a clearing is neither pops
        EXPECT_EQ(f.the<FinishWall>().count, 0);       // nor escapes
        EXPECT_EQ(f.prefs.getInt("Bomb"), 4);          // the store keeps its count
    }
}

TEST(PowerUps, TwoBombsHalfASecondApartClearTwice) {
    Field f;
    f.pause();  // balloons wait below the field, one spawned about every second
    f.step(3 * 60);
    f.the<GameManager>().BombCount->text = "2";
    f.click("BombCount button");
    f.step(29);
    f.click("BombCount button");
    EXPECT_EQ(f.effects(), 2u);
    // Counted from the first click, this reaches step 60. The second bomb was fired at step 29, so
    // its effect is still there and its own clearing is yet to come.
    f.step(31);  // the first clears
    EXPECT_TRUE(f.balloons().empty());
    EXPECT_EQ(f.effects(), 1u);
    // A balloon that comes after the first clearing goes with the second.
    const std::uint64_t late = f.scene().instantiate(f.balloonTemplate(), {0, -8.5f, 0})->id();
    // Ends at step 90, just past the second bomb's turn at about 89. Each bomb keeps its own
    // delay, and the second also takes a balloon that did not exist when it was fired.
    f.step(30);
    EXPECT_FALSE(f.alive(late));
    EXPECT_EQ(f.effects(), 0u);
}

TEST(PowerUps, ALabelThatIsNoPositiveNumberFiresNothing) {
    // Besides zero, negatives and plain words, the list holds a fraction and a number beyond the
    // 32-bit limit of 2147483647. Each label must also keep its exact text and not be rewritten as
    // a number.
    for (const char* text : {"0", "-1", "", "two", "1.5", "99999999999"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        Field f;
        GameManager& manager = f.the<GameManager>();
        manager.ThunderCount->text = text;
        f.click("ThunderCount button");
        EXPECT_EQ(manager.ThunderCount->text, text);
        EXPECT_EQ(f.effects(), 0u);
    }
}

TEST(PowerUps, WithoutATemplateTheCountStillGoesDown) {
    Field f;
    GameManager& manager = f.the<GameManager>();
    // With no template there is nothing to copy, so no effect appears, yet the click still uses up
    // the one on the label.
    manager.thunder = nullptr;
    manager.ThunderCount->text = "1";
    f.click("ThunderCount button");
    EXPECT_EQ(manager.ThunderCount->text, "0");
    EXPECT_EQ(f.effects(), 0u);
}

TEST(PowerUps, TheButtonsShowTheStoredCountsAndAReloadShowsThemAgain) {
    Field f;
    GameManager& manager = f.the<GameManager>();
    EXPECT_EQ(manager.BombCount->text, "4");
    EXPECT_EQ(manager.BombCount.get(), f.the<SaveLoad>().Bomb.get());  // one count on screen
    f.click("BombCount button");
    EXPECT_EQ(manager.BombCount->text, "3");
    // The click lowered the label to 3 but not the stored 4, so a reload brings the 4 back.
    // GameManager is looked up again afterwards, as `manager` belongs to the scene before the
    // reload.
    f.load();
    EXPECT_EQ(f.the<GameManager>().BombCount->text, "4");
}

TEST(PowerUps, AClearingOnTheHighestLevelPaysForEachBalloon) {
    Field f;
    // The field was first loaded at level 0, so the new level needs a second load. Current and
    // highest are both 3, the condition for pay, and the coins start from 0.
    storeLevel(f, 0, 3, 3);
    f.load();
    f.pause();
    // Places three balloons side by side at x = -3, 0 and 3. The count is taken afterwards, so a
    // balloon already spawned is included.
    for (int i = 0; i < 3; ++i) f.copy(f.the<Spawner4Levels>().ballon0, {-3.0f + 3 * i, -5});
    const auto balloons = static_cast<std::int32_t>(f.balloons().size());
    ASSERT_GE(balloons, 3);
    f.the<GameManager>().ThunderCount->text = "1";
    f.the<GameManager>().Thunder();
    f.step(61);
    EXPECT_TRUE(f.balloons().empty());
    // Each cleared balloon pays 5, so three of them give 15 coins.
    EXPECT_EQ(f.coins(), 5 * balloons);
}

}  // namespace
}  // namespace skypop
