// The play scene's own menu and its sound: the pause, the quit panel, the end of an attempt
// and the ways on from it, on the "Game" scene itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "menus/GameNavigation.hpp"
#include "menus/MenuManager.hpp"
#include "menus/Sounds.hpp"

namespace skypop {
namespace {

// A level 1 attempt with the sound setting given ("" leaves it out of the store).
struct Level : Game {
    // The settings go into the store before load(), because the scene takes its sound, level and
    // unlocked level from there as it starts. A change to the store made after construction would
    // need another load() to show in a freshly started attempt.
    explicit Level(const std::string& sound = "On", std::int32_t current = 1,
                   std::int32_t max = 1) {
        storeLevel(*this, 0, current, max);
        if (!sound.empty()) prefs.setText("On", sound);
        load();
    }
    bool running() { return the<Spawner>().gameState; }
    std::string symbol() { return the<MenuManager>().txtPause->text; }
    AudioSource& tune() { return *the<Sounds>().bg.get(); }
    bool quitPanelShown() { return active(the<MenuManager>().PnlGameClose); }
};

// The match is exact: "on" in lower case and an absent setting both count as off, just like "Off".
// The pop and the escape are played out in each case because the two effects have sources of their
// own, apart from the tune.
TEST(Sound, TheStoredSettingDecidesTheTuneAndTheEffects) {
    for (const std::string setting : {"On", "Off", "", "on"}) {
        SCOPED_TRACE("setting \"" + setting + "\"");
        Level g(setting);
        const bool on = setting == "On";
        // Taken straight after loading, before the balloons below can add lines of their own. The
        // ASSERT that follows keeps front() from being called on an empty list.
        const auto lines = g.engine.log().takeNew();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), setting);  // the setting as stored, empty when absent
        EXPECT_EQ(g.tune().isPlaying(), on);
        EXPECT_EQ(g.tune().loop, on);

        GameObject* balloon = g.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        g.pop(*balloon);
        EXPECT_EQ(g.the<Sounds>().balloonclick->plays(), on ? 1 : 0);
        balloon = g.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        g.escape(*balloon);
        EXPECT_EQ(g.the<Sounds>().balloonlost->plays(), on ? 1 : 0);
    }
}

// plays() counts starts, while isPlaying() tells the present state. The count goes from 1 after
// loading to 2 after the resume, which tells a restart from a tune that was merely held.
TEST(Pause, TogglesTheRunFlagTheSymbolAndTheTune) {
    Level g;
    ASSERT_TRUE(g.running());
    EXPECT_EQ(g.symbol(), "||");
    EXPECT_EQ(g.tune().plays(), 1);

    g.click("Pause");
    EXPECT_FALSE(g.running());
    EXPECT_EQ(g.symbol(), "<>");
    EXPECT_FALSE(g.tune().isPlaying());
    EXPECT_FALSE(g.quitPanelShown());

    g.click("Pause");
    EXPECT_TRUE(g.running());
    EXPECT_EQ(g.symbol(), "||");
    EXPECT_TRUE(g.tune().isPlaying());
    EXPECT_TRUE(g.tune().loop);
    EXPECT_EQ(g.tune().plays(), 2);  // the tune starts again from its beginning
}

// The zero count shows that the tune was never started at all. The isPlaying() check alone would
// also pass if it had started and been stopped again.
TEST(Pause, WithSoundOffTheResumeLeavesTheTuneSilent) {
    Level g("Off");
    g.click("Pause");
    g.click("Pause");
    EXPECT_TRUE(g.running());
    EXPECT_FALSE(g.tune().isPlaying());
    EXPECT_EQ(g.tune().plays(), 0);
}

// Quit and Stay work as a pair: the first pauses and shows the panel, the second hides it and
// gives back the state from before. Here that state was running, so the symbol returns to "||".
TEST(QuitPanel, OpeningPausesAndStayingResumes) {
    Level g;
    g.click("Quit");
    EXPECT_TRUE(g.quitPanelShown());
    EXPECT_FALSE(g.running());
    EXPECT_EQ(g.symbol(), "<>");
    g.click("Stay");
    EXPECT_FALSE(g.quitPanelShown());
    EXPECT_TRUE(g.running());
    EXPECT_EQ(g.symbol(), "||");
    EXPECT_FALSE(g.engine.quitRequested());
}

// Quit must not simply toggle the pause. From a paused game a toggle would set play going behind
// the panel, and Stay has to bring back the earlier pause and not resume regardless.
TEST(QuitPanel, AGamePausedBeforeStaysPausedBehindItAndAfterIt) {
    Level g;
    g.click("Pause");
    g.click("Quit");
    EXPECT_TRUE(g.quitPanelShown());
    EXPECT_FALSE(g.running());  // no balloon may rise, and escape, behind the question
    g.click("Stay");
    EXPECT_FALSE(g.quitPanelShown());
    EXPECT_FALSE(g.running());
    EXPECT_EQ(g.symbol(), "<>");
}

TEST(QuitPanel, ConfirmingQuitsTheGame) {
    Level g;
    g.click("Quit");
    g.click("Quit game");
    EXPECT_TRUE(g.engine.quitRequested());
}

// Losing focus sets the pause instead of toggling it, so a repeated event is harmless. Regaining
// focus changes nothing, and the quit panel stays out of the matter.
TEST(ApplicationEvents, LosingFocusPausesARunningGameAndComingBackResumesNothing) {
    Level g;
    g.tell(AppEvent::FocusLost);
    EXPECT_FALSE(g.running());
    EXPECT_EQ(g.symbol(), "<>");
    EXPECT_FALSE(g.tune().isPlaying());
    g.tell(AppEvent::FocusLost);
    EXPECT_FALSE(g.running()) << "a second loss must not toggle play back on";
    g.tell(AppEvent::FocusRegained);
    EXPECT_FALSE(g.running()) << "the player resumes when he is ready";
    EXPECT_FALSE(g.quitPanelShown());
}

// The first Back opens the panel and the second closes it as Stay would, without asking the engine
// to quit. Both starting states are tried, since closing has to restore whichever one held before.
TEST(ApplicationEvents, BackAsksAsTheQuitButtonDoesAndBackAgainStays) {
    for (const bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "paused before" : "running before");
        Level g;
        if (pausedBefore) g.click("Pause");
        g.tell(AppEvent::Back);
        EXPECT_TRUE(g.quitPanelShown());
        EXPECT_FALSE(g.running());
        g.tell(AppEvent::Back);
        EXPECT_FALSE(g.quitPanelShown());
        // Running before gives running again, paused before gives paused.
        EXPECT_EQ(g.running(), !pausedBefore);
        EXPECT_FALSE(g.engine.quitRequested());
    }
}

// Wins level 1 by popping its ten balloons.
void winLevelOne(Level& g) {
    // Balloons are fetched one at a time and popped until the tenth shows the victory panel. An
    // ASSERT that fails in here returns from this helper alone; the calling test goes on with its
    // next line.
    for (int i = 0; i < 10; ++i) {
        GameObject* balloon = g.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        g.pop(*balloon);
    }
    ASSERT_TRUE(g.active(g.the<FinishWall>().Pnlvictorius));
}

// The counterpart of winLevelOne: ten balloons are let go instead of popped, and the tenth escape
// brings up the game over panel.
void loseLevelOne(Level& g) {
    for (int i = 0; i < 10; ++i) {
        GameObject* balloon = g.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        g.escape(*balloon);
    }
    ASSERT_TRUE(g.active(g.the<FinishWall>().Pnlgameover));
}

TEST(Outcome, AWonAttemptFreezesPlayAndNoToggleStartsItAgain) {
    Level g;
    winLevelOne(g);
    EXPECT_FALSE(g.running());
    EXPECT_FALSE(g.the<MenuManager>().txtPause->drawn);
    EXPECT_FALSE(g.tune().isPlaying());

    // Each of these would start a stopped game in ordinary play: the toggle directly, Stay by
    // undoing the pause made by Quit. After an outcome none of them may set the run flag again.
    g.the<MenuManager>().Pause();
    g.click("Quit");
    g.click("Stay");
    EXPECT_FALSE(g.running());
    EXPECT_FALSE(g.quitPanelShown());

    // No more balloons come; one on the field stays where it is and its pop counts nothing.
    const std::size_t left = g.balloons().size();
    g.step(10 * 60);
    EXPECT_EQ(g.balloons().size(), left);
    // The balloon is at height 0 to begin with, so finding it there after 60 more steps shows that
    // it did not rise. The pop then leaves clickCount at the ten that won the level.
    GameObject& balloon = g.balloonOnField();
    g.step(60);
    EXPECT_EQ(balloon.position().y, 0);
    g.pop(balloon);
    EXPECT_EQ(g.the<FinishWall>().clickCount, 10);
}

TEST(Outcome, ALostAttemptCanNoLongerBeWon) {
    Level g;
    loseLevelOne(g);
    EXPECT_FALSE(g.running());
    // These steps give late balloons a chance to appear, and those on hand are then popped. Pops
    // after the loss must leave clickCount at 0, the victory panel hidden and the unlocked level
    // at 1.
    g.step(5 * 60);
    for (GameObject* balloon : g.balloons()) g.pop(*balloon);
    EXPECT_EQ(g.the<FinishWall>().clickCount, 0);
    EXPECT_FALSE(g.active(g.the<FinishWall>().Pnlvictorius));
    EXPECT_EQ(g.prefs.getInt("MaxLevel"), 1);
}

TEST(Outcome, AfterAnOutcomeBackStillAsksAndNoApplicationEventStartsPlay) {
    Level g;
    winLevelOne(g);
    // Back has to come last: it leaves the quit panel open for the check after the loop. The next
    // Back closes that panel, which would resume a running attempt but here leaves play stopped.
    for (AppEvent event : {AppEvent::FocusLost, AppEvent::FocusRegained, AppEvent::Back}) {
        g.tell(event);
        EXPECT_FALSE(g.running());
    }
    EXPECT_TRUE(g.quitPanelShown());
    g.tell(AppEvent::Back);
    EXPECT_FALSE(g.quitPanelShown());
    EXPECT_FALSE(g.running());
}

TEST(Outcome, AnOutcomeReachedWhilePausedKeepsPlayStopped) {
    Level g;
    g.click("Pause");
    // The outcome is called directly, with the run flag already false. If it toggled the flag
    // instead of clearing it, play would start here; the later click on Pause must not start it
    // either.
    g.the<FinishWall>().Victorius();
    g.step();
    EXPECT_FALSE(g.running());
    g.click("Pause");
    EXPECT_FALSE(g.running());
}

TEST(Navigation, MovesOnlyToALevelThatExistsAndIsUnlocked) {
    enum class Op { Next, Previous, Replay };
    struct Case {
        Op op;
        std::int32_t current, max;
        std::int32_t after;  // "CurrentLevel" afterwards
        bool reloads;
    };
    // Next needs the target to be both unlocked and no higher than 63. From 62 with 63 unlocked it
    // moves to 63; from 63 it stays, even with 64 stored as the highest. Previous stops at 1.
    const Case cases[] = {
        {Op::Next, 5, 9, 6, true},     {Op::Next, 62, 63, 63, true},
        {Op::Next, 5, 5, 5, false},     // the next level is still locked
        {Op::Next, 63, 64, 63, false},  // there is no level after the last
        {Op::Previous, 2, 5, 1, true}, {Op::Previous, 1, 1, 1, false},
        {Op::Replay, 7, 9, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.op)) + " from " + std::to_string(c.current) + "/" +
                     std::to_string(c.max));
        Level g("On", c.current, c.max);
        // The 3 is a marker that tells a reload from staying put. For Replay it is the sole
        // evidence, as the level number is 7 both before and after.
        g.the<FinishWall>().clickCount = 3;  // a fresh attempt starts from zero
        GameNavigation& navigation = g.the<GameNavigation>();
        switch (c.op) {
            case Op::Next:
                navigation.NextLevel();
                break;
            case Op::Previous:
                navigation.PreLevel();
                break;
            case Op::Replay:
                navigation.ReturnGame();
                break;
        }
        // The checks below look their components up again and do not use `navigation`, which was
        // fetched before a possible reload.
        g.step();
        EXPECT_EQ(g.prefs.getInt("CurrentLevel"), c.after);
        EXPECT_EQ(g.the<FinishWall>().clickCount, c.reloads ? 0 : 3);
        EXPECT_EQ(g.the<MenuManager>().txtCurrentLevel->text, std::to_string(c.after));
    }
}

TEST(Navigation, TheOutcomePanelsShowNextAndPreviousOnlyWhereTheyLead) {
    struct Case {
        std::int32_t current, max;
        bool next, previous;
    };
    // The buttons follow the same limits as the moves: at 1/2 just Next is shown, at 5/5 just
    // Previous, and at 63/64 Next stays hidden although 64 is unlocked. activeSelf() reads the
    // button's own flag, so no outcome has to be reached first.
    for (const Case& c : {Case{1, 1, false, false}, Case{1, 2, true, false},
                          Case{5, 5, false, true}, Case{63, 64, false, true}}) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.max));
        Level g("On", c.current, c.max);
        const GameNavigation& navigation = g.the<GameNavigation>();
        EXPECT_EQ(navigation.NextVictory->activeSelf(), c.next);
        EXPECT_EQ(navigation.NextGameOver->activeSelf(), c.next);
        EXPECT_EQ(navigation.PreviousVictory->activeSelf(), c.previous);
        EXPECT_EQ(navigation.PreviousGameOver->activeSelf(), c.previous);
    }
}

// At 1/1 the Next button starts hidden. Winning unlocks level 2 and must show the button within
// the same attempt, without a reload, or the click would have nothing to lead on from.
TEST(Navigation, WinningTheHighestLevelShowsTheWayToTheNext) {
    Level g;
    EXPECT_FALSE(g.the<GameNavigation>().NextVictory->activeSelf());
    winLevelOne(g);
    g.click("Pnlvictorius next");
    EXPECT_EQ(g.prefs.getInt("CurrentLevel"), 2);
    EXPECT_EQ(g.the<MenuManager>().txtCurrentLevel->text, "2");
    EXPECT_TRUE(g.running());
}

TEST(Navigation, TheMenuButtonsLeaveForTheMainMenu) {
    for (const char* button : {"Menu", "Pnlgameover menu"}) {
        SCOPED_TRACE(button);
        Level g;
        // The second button belongs to the game over panel, so the attempt is lost first to bring
        // it up. The conversion to std::string compares the text and not the two pointers.
        if (std::string(button) != "Menu") loseLevelOne(g);
        g.click(button);
        EXPECT_EQ(g.scene().name(), "Menu");
    }
}

TEST(Driver, TheDumpShowsTheTuneStopAndStartAgainWithThePause) {
    // The script dumps the state three times: after loading, after the pause and after the resume.
    // Each dump becomes one entry of `printed`, in that order.
    const Driven run = drive(
        "prefs set On text On\nload Game\ndump\ncall MenuManager.Pause\ndump\n"
        "call MenuManager.Pause\ndump\n");
    ASSERT_EQ(run.code, 0) << run.errors;
    const std::vector<Json>& printed = run.printed;
    ASSERT_EQ(printed.size(), 3u);
    // `loop` is expected to stay true even while the tune is stopped; the pause changes `playing`
    // alone, and the resume raises `plays` from 1 to 2.
    const auto tune = [](bool playing, int plays) {
        return Json{{"playing", playing}, {"loop", true}, {"plays", plays}};
    };
    EXPECT_EQ(printed[0]["audio"]["bg"], tune(true, 1));
    EXPECT_EQ(printed[1]["audio"]["bg"], tune(false, 1));
    EXPECT_EQ(printed[2]["audio"]["bg"], tune(true, 2));
    EXPECT_EQ(printed[1]["components"]["MenuManager"]["txtPause"]["text"], "<>");
}

}  // namespace
}  // namespace skypop
