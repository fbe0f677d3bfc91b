#include "scenes/PlayInterface.hpp"

#include "level/FinishButtom.hpp"
#include "menus/MenuManager.hpp"
#include "menus/Sounds.hpp"
#include "pickups/Fall.hpp"
#include "pickups/PowerUpEffect.hpp"
#include "pickups/RewardedBonus.hpp"
#include "pickups/bonus.hpp"
#include "platform/Camera.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop::play {

namespace {
using kit::Rect;

constexpr Rgba kVeil{10, 20, 45, 150};

constexpr float kBalloonRadius = 0.75f;
constexpr float kTopWallY = 8.75f;      // its lower edge is half a balloon above the view
constexpr float kBottomWallY = -10.5f;  // below the spawners: only what falls meets it
constexpr float kWallWidth = 30;        // wider than the 20-unit spawn band

GameObject& pickup(Scene& s, std::string name, std::string sprite, std::string tag) {
    // Bigger to the finger than to the eye: a falling pickup is a small target.
    GameObject& t = kit::spriteTemplate(s, std::move(name), std::move(sprite), {0.9f, 0.9f}, 0.65f,
                                        std::move(tag));
    t.add<Fall>();
    return t;
}

GameObject& effect(Scene& s, std::string name, std::string sprite) {
    GameObject& t = kit::spriteTemplate(s, std::move(name), std::move(sprite), {6, 6});
    t.get<SpriteRenderer>()->order = 1;  // over the balloons it clears
    t.add<SpecialDestroy>();
    return t;
}

AudioSource& source(Scene& s, std::string name, std::string clip, GameObject& parent) {
    auto& a = s.create(std::move(name), &parent).add<AudioSource>();
    a.clip = std::move(clip);
    return a;
}

// A button with an icon on its left and a count on its right.
Label& powerUpButton(Scene& s, std::string name, std::string iconSprite, std::string op, Vec2 at) {
    kit::button(s, name + " button", "button", {at, {210, 120}}, {std::move(op)});
    kit::icon(s, name + " icon", std::move(iconSprite), {{at.x - 45, at.y - 6}, {84, 84}});
    return kit::label(s, std::move(name), "0", {{at.x + 50, at.y - 6}, {90, 90}}, 60);
}
}  // namespace

Drops buildDrops(Scene& s) {
    GameObject& coin = pickup(s, "Coin pickup", "coin", "bonus1");
    coin.add<bonus>();
    // Tagged as a balloon, so that walls and power-ups take it too (and it still pays).
    GameObject& credit = pickup(s, "Credit pickup", "credit", "Enemy");
    credit.add<RewardedBonus>();
    return {&coin, &credit, &effect(s, "Bomb effect", "bomb_effect"),
            &effect(s, "Thunder effect", "thunder_effect")};
}

GameObject& balloonTemplate(Scene& s, const BalloonKind& kind) {
    return kit::spriteTemplate(s, kind.sprite, kind.sprite, {1.5f, 1.9f}, kBalloonRadius, "Enemy");
}

GameObject& topWall(Scene& s, std::string name) {
    return kit::wall(s, std::move(name), {0, kTopWallY}, {kWallWidth, 1});
}

void buildBottomWall(Scene& s) {
    kit::wall(s, "FinishButtom", {0, kBottomWallY}, {kWallWidth, 1}).add<FinishButtom>();
}

void buildSounds(Scene& s) {
    GameObject& o = s.create("Sounds");
    auto& sounds = o.add<Sounds>();
    sounds.bg = &source(s, "bg", "music", o);
    sounds.balloonlost = &source(s, "balloonlost", "lost", o);
    sounds.balloonclick = &source(s, "balloonclick", "pop", o);
    sounds.BonusClick = &source(s, "BonusClick", "click", o);
}

void buildWalletAndPowerUps(Scene& s, const Drops& drops) {
    auto& wallet = s.create("SaveLoad").add<SaveLoad>();
    kit::icon(s, "Coin icon", "icon_coin", {{70, 60}, {80, 80}});
    wallet.Coin =
        &kit::label(s, "Coin", "0", {{240, 60}, {220, 80}}, 56, nullptr, Label::Align::Left);

    auto& manager = s.create("GameManager").add<GameManager>();
    // First-run values until the wallet shows the stored counts.
    manager.BombCount =
        &powerUpButton(s, "BombCount", "icon_bomb", "GameManager.Bomb", {1555, 1000});
    manager.ThunderCount =
        &powerUpButton(s, "ThunderCount", "icon_thunder", "GameManager.Thunder", {1795, 1000});
    manager.BombCount->text = "1";
    manager.ThunderCount->text = "1";
    manager.bomb = drops.bomb;
    manager.thunder = drops.thunder;
    wallet.Bomb = manager.BombCount;
    wallet.Thunder = manager.ThunderCount;
}

MenuManager& buildMenu(Scene& s) {
    auto& menu = s.create("MenuManager").add<MenuManager>();
    textButton(s, "Menu", "Menu", {{1525, 62}, {190, 96}}, {"MenuManager.menu"}, nullptr, 46);
    Button& pause =
        kit::button(s, "Pause", "button", {{1690, 62}, {110, 96}}, {"MenuManager.Pause"});
    menu.txtPause = &kit::label(s, "txtPause", "||", {{1690, 58}, {110, 96}}, 52, &pause.object());
    textButton(s, "Quit", "Quit", {{1840, 62}, {160, 96}}, {"MenuManager.GameClosePnlOn"}, nullptr,
               46);
    return menu;
}

void buildQuitPanel(Scene& s, MenuManager& menu) {
    GameObject& quit = modalPanel(s, "PnlGameClose", {{960, 540}, {900, 520}}, false);
    kit::label(s, "Quit title", "Quit Skypop?", {{960, 400}, {800, 100}}, 72, &quit);
    kit::label(s, "Quit note", "Your progress is saved.", {{960, 490}, {800, 70}}, 44, &quit);
    textButton(s, "Quit game", "Quit", {{780, 640}, {300, 120}}, {"MenuManager.GameClose"}, &quit);
    textButton(s, "Stay", "Stay", {{1140, 640}, {300, 120}}, {"MenuManager.GameClosePnlOff"},
               &quit);
    menu.PnlGameClose = &quit;
}

Label& badge(Scene& s, const std::string& name, std::string title, std::string valueName,
             Rect rect) {
    GameObject& panel = kit::panel(s, name + " badge", rect, "panel");
    const float width = rect.size.x - 10;
    kit::label(s, name + " title", std::move(title),
               {{rect.centre.x, rect.centre.y - 32}, {width, 40}}, 30, &panel);
    return kit::label(s, std::move(valueName), "",
                      {{rect.centre.x, rect.centre.y + 16}, {width, 70}}, 64, &panel);
}

GameObject& modalPanel(Scene& s, std::string name, Rect box, bool active) {
    const Rect canvas{{camera::kCanvasWidth / 2, camera::kCanvasHeight / 2},
                      {camera::kCanvasWidth, camera::kCanvasHeight}};
    GameObject& veil = kit::panel(s, std::move(name), canvas, "", active);
    veil.get<Image>()->tint = kVeil;
    kit::panel(s, veil.name() + " box", box, "panel", true, &veil);
    return veil;
}

Button& textButton(Scene& s, std::string name, std::string text, Rect rect,
                   std::vector<std::string> onClick, GameObject* parent, float fontSize) {
    Button& b = kit::button(s, name, "button", rect, std::move(onClick), parent);
    kit::label(s, name + " text", std::move(text), {{rect.centre.x, rect.centre.y - 4}, rect.size},
               fontSize, &b.object());
    return b;
}

}  // namespace skypop::play
