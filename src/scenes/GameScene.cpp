#include "scenes/GameScene.hpp"

#include "ads/AdsIntertitialLevels.hpp"
#include "level/AttemptProgress.hpp"
#include "level/BallonControl.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
#include "menus/GameNavigation.hpp"
#include "menus/LevelGoal.hpp"
#include "menus/MenuManager.hpp"
#include "menus/StarReveal.hpp"
#include "scenes/AdUnits.hpp"
#include "scenes/Art.hpp"
#include "scenes/CommonParts.hpp"
#include "scenes/PlayInterface.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

namespace {
using kit::Rect;

GameObject& levelSpawner(Scene& s, std::string name, float x, const play::Balloons& balloons) {
    GameObject& o = s.create(std::move(name));
    o.setPosition(x, play::kSpawnY);
    play::fillSpawner(o.add<Spawner4Levels>(), balloons);
    return o;
}

// The level's number in a badge at the top centre.
void buildLevelBadge(Scene& s, MenuManager& menu) {
    menu.txtCurrentLevel = &play::badge(s, "Level", "LEVEL", "txtCurrentLevel",
                                        {{960, play::kBarTop + 72}, {250, 130}});
}

// The attempt's progress under the level's badge, made after the outcome panels so that it
// reads over their veil: the outcome's box starts below it. The level's goal comes under it
// as the level opens.
constexpr float kProgressY = play::kBarTop + 166;
constexpr float kOutcomeTop = kProgressY + 40;

void buildProgress(Scene& s) {
    s.create("AttemptProgress").add<AttemptProgress>().text =
        &kit::label(s, "Progress", "", {{960, kProgressY}, {900, 56}}, 44);
    Label& goal = kit::label(s, "Goal", "", {{960, kProgressY + 90}, {1400, 70}}, 54);
    goal.colour = {255, 232, 140, 255};
    s.create("LevelGoal").add<LevelGoal>().text = &goal;
}

// The way on from an attempt, the same on both outcome panels: replay and menu in the middle,
// and the previous and next levels as arrows at the panel's two sides, each shown only where
// there is a level to go to; so the row stays centred whichever arrows show.
struct NavigationRow {
    GameObject* previous;
    GameObject* next;
};

// The outcome's box, clear of the progress line above it and of the power-ups below.
constexpr Rect kOutcomeBox{{960, kOutcomeTop + 310}, {1040, 620}};
constexpr float outcomeY(float fromTop) {
    return kOutcomeTop + fromTop;
}

NavigationRow navigationRow(Scene& s, GameObject& panel) {
    const std::string& n = panel.name();
    auto at = [](float x, float width) { return Rect{{x, outcomeY(470)}, {width, 110}}; };
    NavigationRow row{};
    row.previous = &kit::textButton(s, n + " previous", "\u25C0", at(550, 130),
                                    {"GameNavigation.PreLevel"}, &panel, 56)
                        .object();
    kit::textButton(s, n + " replay", "Replay", at(835, 228), {"GameNavigation.ReturnGame"}, &panel,
                    44);
    kit::textButton(s, n + " menu", "Menu", at(1085, 228), {"MenuManager.menu"}, &panel, 44);
    row.next = &kit::textButton(s, n + " next", "\u25B6", at(1370, 130),
                                {"GameNavigation.NextLevel"}, &panel, 56)
                    .object();
    return row;
}

GameObject& outcomePanel(Scene& s, std::string name, std::string title, std::string note) {
    GameObject& panel = kit::modalPanel(s, std::move(name), kOutcomeBox, false);
    kit::label(s, panel.name() + " title", std::move(title), {{960, outcomeY(90)}, {900, 110}}, 80,
               &panel);
    if (!note.empty()) {
        kit::label(s, panel.name() + " note", std::move(note), {{960, outcomeY(250)}, {900, 60}},
                   44, &panel);
    }
    return panel;
}

void buildNavigation(Scene& s, GameObject& victory, GameObject& gameOver) {
    auto& navigation = s.create("GameNavigation").add<GameNavigation>();
    const NavigationRow won = navigationRow(s, victory);
    const NavigationRow lost = navigationRow(s, gameOver);
    navigation.PreviousVictory = won.previous;
    navigation.NextVictory = won.next;
    navigation.PreviousGameOver = lost.previous;
    navigation.NextGameOver = lost.next;
}

void buildLevelsUp(Scene& s, GameObject& victoryPanel) {
    auto& levels = s.create("LevelsUp").add<LevelsUp>();
    const Rect stars[] = {{{760, outcomeY(270)}, {170, 170}},
                          {{960, outcomeY(245)}, {200, 200}},
                          {{1160, outcomeY(270)}, {170, 170}}};
    levels.star1 = &kit::button(s, "star1", "star_unlit", stars[0], {}, &victoryPanel);
    levels.star2 = &kit::button(s, "star2", "star_unlit", stars[1], {}, &victoryPanel);
    levels.star3 = &kit::button(s, "star3", "star_unlit", stars[2], {}, &victoryPanel);
    levels.Star = {"star_lit"};
    auto& reveal = s.create("StarReveal").add<StarReveal>();
    reveal.panel = &victoryPanel;
    reveal.star1 = levels.star1->object().get<Layout>();
    reveal.star2 = levels.star2->object().get<Layout>();
    reveal.star3 = levels.star3->object().get<Layout>();
}

void buildWalls(Scene& s, GameObject& victory, GameObject& gameOver, GameObject& spawner2,
                GameObject& spawner3) {
    auto& top = play::topWall(s, "FinishWall").add<FinishWall>();
    top.Pnlvictorius = &victory;
    top.Pnlgameover = &gameOver;
    top.Spawner2 = &spawner2;
    top.Spawner3 = &spawner3;
    play::buildBottomWall(s);
}
}  // namespace

void buildGameScene(Scene& s) {
    kit::backdrop(s, "Background", art::kSky);
    play::buildTopBanner(s);  // the banners initialise the SDK before anything else uses it
    // Kept loaded from the start; LevelsUp shows it at the victory.
    s.create("AdsIntertitialLevels").add<AdsIntertitialLevels>().IdAndroid =
        adunits::kLevelInterstitial;
    s.create("Spawner").add<Spawner>();  // the run flag; the level spawners make the balloons
    common::buildSounds(s);
    const play::Drops drops = play::buildDrops(s);
    const play::Balloons balloons = play::buildBalloons<BallonControl>(s, drops);
    levelSpawner(s, "Spawner4Levels", 0, balloons);
    GameObject& spawner2 = levelSpawner(s, "Spawner2", -1, balloons).setActive(false);
    GameObject& spawner3 = levelSpawner(s, "Spawner3", 1, balloons).setActive(false);

    play::buildPauseScreen(s);
    play::buildWalletAndPowerUps(s, drops);
    MenuManager& menu = play::buildMenu(s);
    buildLevelBadge(s, menu);
    GameObject& victory = outcomePanel(s, "Pnlvictorius", "Level complete!", "");
    GameObject& gameOver =
        outcomePanel(s, "Pnlgameover", "Game over", "Too many balloons got away.");
    buildLevelsUp(s, victory);
    buildNavigation(s, victory, gameOver);
    buildWalls(s, victory, gameOver, spawner2, spawner3);
    buildProgress(s);
    play::buildQuitPanel(s, menu);
}

}  // namespace skypop
