#include "scenes/GameScene.hpp"

#include "ads/AdsIntertitialLevels.hpp"
#include "level/AttemptProgress.hpp"
#include "level/BallonControl.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
#include "menus/GameNavigation.hpp"
#include "menus/MenuManager.hpp"
#include "scenes/AdUnits.hpp"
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

// The level's number in a badge at the top centre, and the attempt's progress under it.
void buildLevelBadge(Scene& s, MenuManager& menu) {
    menu.txtCurrentLevel = &play::badge(s, "Level", "LEVEL", "txtCurrentLevel",
                                        {{960, play::kBarTop + 66}, {250, 112}});
    s.create("AttemptProgress").add<AttemptProgress>().text =
        &kit::label(s, "Progress", "", {{960, play::kBarTop + 152}, {700, 50}}, 36);
}

// The way on from an attempt, the same on both outcome panels: replay and menu in the middle,
// and the previous and next levels as arrows at the panel's two sides, each shown only where
// there is a level to go to; so the row stays centred whichever arrows show.
struct NavigationRow {
    GameObject* previous;
    GameObject* next;
};

NavigationRow navigationRow(Scene& s, GameObject& panel) {
    const std::string& n = panel.name();
    auto at = [](float x, float width) { return Rect{{x, 700}, {width, 110}}; };
    NavigationRow row{};
    row.previous = &kit::textButton(s, n + " previous", "\u25C0", at(550, 130),
                                    {"GameNavigation.PreLevel"}, &panel, 56)
                        .object();
    kit::textButton(s, n + " replay", "Replay", at(835, 228), {"GameNavigation.ReturnGame"}, &panel,
                    40);
    kit::textButton(s, n + " menu", "Menu", at(1085, 228), {"MenuManager.menu"}, &panel, 40);
    row.next = &kit::textButton(s, n + " next", "\u25B6", at(1370, 130),
                                {"GameNavigation.NextLevel"}, &panel, 56)
                    .object();
    return row;
}

GameObject& outcomePanel(Scene& s, std::string name, std::string title, std::string note) {
    GameObject& panel = kit::modalPanel(s, std::move(name), {{960, 540}, {1040, 620}}, false);
    kit::label(s, panel.name() + " title", std::move(title), {{960, 320}, {900, 110}}, 80, &panel);
    if (!note.empty()) {
        kit::label(s, panel.name() + " note", std::move(note), {{960, 480}, {900, 60}}, 44, &panel);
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
    const Rect stars[] = {
        {{760, 500}, {170, 170}}, {{960, 475}, {200, 200}}, {{1160, 500}, {170, 170}}};
    levels.star1 = &kit::button(s, "star1", "star_unlit", stars[0], {}, &victoryPanel);
    levels.star2 = &kit::button(s, "star2", "star_unlit", stars[1], {}, &victoryPanel);
    levels.star3 = &kit::button(s, "star3", "star_unlit", stars[2], {}, &victoryPanel);
    levels.Star = {"star_lit"};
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
    kit::backdrop(s, "Background", "sky");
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

    play::buildWalletAndPowerUps(s, drops);
    MenuManager& menu = play::buildMenu(s);
    buildLevelBadge(s, menu);
    GameObject& victory = outcomePanel(s, "Pnlvictorius", "Level complete!", "");
    GameObject& gameOver =
        outcomePanel(s, "Pnlgameover", "Game over", "Too many balloons got away.");
    buildLevelsUp(s, victory);
    buildNavigation(s, victory, gameOver);
    buildWalls(s, victory, gameOver, spawner2, spawner3);
    play::buildQuitPanel(s, menu);
}

}  // namespace skypop
