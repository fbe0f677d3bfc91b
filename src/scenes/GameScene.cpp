#include "scenes/GameScene.hpp"

#include <array>

#include "level/BallonControl.hpp"
#include "level/FinishButtom.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "level/Spawner4Levels.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

namespace {
using kit::Rect;

// Balloons start below the field and cross it in four to six seconds at 60 frames a second.
constexpr float kSpawnY = -8.5f;
constexpr float kTopWallY = 8.75f;      // its lower edge is half a balloon above the view
constexpr float kBottomWallY = -10.5f;  // below the spawners: only what falls meets it
constexpr float kWallWidth = 30;        // wider than the 20-unit spawn band
constexpr float kBalloonRadius = 0.75f;

struct BalloonKind {
    const char* sprite;
    float speed;
};
constexpr std::array<BalloonKind, 5> kBalloons = {{{"balloon_red", 0.05f},
                                                   {"balloon_blue", 0.04f},
                                                   {"balloon_green", 0.055f},
                                                   {"balloon_yellow", 0.065f},
                                                   {"balloon_purple", 0.07f}}};

struct Drops {
    GameObject* coin;
    GameObject* credit;
    GameObject* bomb;
    GameObject* thunder;
};
using Balloons = std::array<GameObject*, 5>;

Drops buildDrops(Scene& s) {
    return {&kit::spriteTemplate(s, "Coin pickup", "coin", {0.8f, 0.8f}, 0.4f, "bonus1"),
            &kit::spriteTemplate(s, "Credit pickup", "credit", {0.8f, 0.8f}, 0.4f),
            &kit::spriteTemplate(s, "Bomb effect", "bomb_effect", {6, 6}),
            &kit::spriteTemplate(s, "Thunder effect", "thunder_effect", {6, 6})};
}

Balloons buildBalloons(Scene& s, const Drops& drops) {
    Balloons balloons{};
    for (std::size_t i = 0; i < kBalloons.size(); ++i) {
        GameObject& t = kit::spriteTemplate(s, kBalloons[i].sprite, kBalloons[i].sprite,
                                            {1.5f, 1.9f}, kBalloonRadius, "Enemy");
        auto& control = t.add<BallonControl>();
        control.speed = kBalloons[i].speed;
        control.bonus1 = drops.coin;
        control.bomb = drops.bomb;
        control.thunder = drops.thunder;
        control.rewarded = drops.credit;
        balloons[i] = &t;
    }
    return balloons;
}

GameObject& levelSpawner(Scene& s, std::string name, float x, const Balloons& balloons) {
    GameObject& o = s.create(std::move(name));
    o.setPosition(x, kSpawnY);
    auto& spawner = o.add<Spawner4Levels>();
    spawner.ballon0 = balloons[0];
    spawner.ballon1 = balloons[1];
    spawner.ballon2 = balloons[2];
    spawner.ballon3 = balloons[3];
    spawner.ballon4 = balloons[4];
    return o;
}

// A count beside its icon, for the top bar and the power-up corner.
Label& counter(Scene& s, std::string name, std::string iconSprite, std::string text, Vec2 at) {
    kit::icon(s, name + " icon", std::move(iconSprite), {at, {80, 80}});
    return kit::label(s, std::move(name), std::move(text), {{at.x + 110, at.y}, {120, 80}}, 56,
                      nullptr, Label::Align::Left);
}

void buildWallet(Scene& s) {
    auto& wallet = s.create("SaveLoad").add<SaveLoad>();
    wallet.Coin = &counter(s, "Coin", "icon_coin", "0", {70, 60});
    wallet.Bomb = &counter(s, "Bomb", "icon_bomb", "1", {330, 60});
    wallet.Thunder = &counter(s, "Thunder", "icon_thunder", "1", {590, 60});
}

void buildGameManager(Scene& s, const Drops& drops) {
    auto& manager = s.create("GameManager").add<GameManager>();
    manager.BombCount = &counter(s, "BombCount", "icon_bomb", "1", {1500, 1010});
    manager.ThunderCount = &counter(s, "ThunderCount", "icon_thunder", "1", {1710, 1010});
    manager.bomb = drops.bomb;
    manager.thunder = drops.thunder;
}

GameObject& outcomePanel(Scene& s, std::string name, std::string title) {
    GameObject& panel = kit::panel(s, std::move(name), {{960, 540}, {960, 640}}, "panel", false);
    kit::label(s, panel.name() + " title", std::move(title), {{960, 320}, {800, 100}}, 64, &panel);
    return panel;
}

void buildLevelsUp(Scene& s, GameObject& victoryPanel) {
    auto& levels = s.create("LevelsUp").add<LevelsUp>();
    const Rect stars[] = {
        {{760, 540}, {180, 180}}, {{960, 500}, {200, 200}}, {{1160, 540}, {180, 180}}};
    levels.star1 = &kit::button(s, "star1", "star_unlit", stars[0], {}, &victoryPanel);
    levels.star2 = &kit::button(s, "star2", "star_unlit", stars[1], {}, &victoryPanel);
    levels.star3 = &kit::button(s, "star3", "star_unlit", stars[2], {}, &victoryPanel);
    levels.Star = {"star_lit"};
}

void buildWalls(Scene& s, GameObject& victory, GameObject& gameOver, GameObject& spawner2,
                GameObject& spawner3) {
    auto& top = kit::wall(s, "FinishWall", {0, kTopWallY}, {kWallWidth, 1}).add<FinishWall>();
    top.Pnlvictorius = &victory;
    top.Pnlgameover = &gameOver;
    top.Spawner2 = &spawner2;
    top.Spawner3 = &spawner3;
    kit::wall(s, "FinishButtom", {0, kBottomWallY}, {kWallWidth, 1}).add<FinishButtom>();
}
}  // namespace

void buildGameScene(Scene& s) {
    kit::backdrop(s, "Background", "sky");
    s.create("Spawner").add<Spawner>();  // the run flag; the level spawners make the balloons
    const Drops drops = buildDrops(s);
    const Balloons balloons = buildBalloons(s, drops);
    levelSpawner(s, "Spawner4Levels", 0, balloons);
    GameObject& spawner2 = levelSpawner(s, "Spawner2", -1, balloons).setActive(false);
    GameObject& spawner3 = levelSpawner(s, "Spawner3", 1, balloons).setActive(false);

    buildWallet(s);
    buildGameManager(s, drops);
    GameObject& victory = outcomePanel(s, "Pnlvictorius", "Level complete!");
    GameObject& gameOver = outcomePanel(s, "Pnlgameover", "Game over");
    buildLevelsUp(s, victory);
    buildWalls(s, victory, gameOver, spawner2, spawner3);
}

}  // namespace skypop
