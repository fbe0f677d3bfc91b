/*
 * Builds the interface and the templates that play scenes have in common, as separate steps that a
 * scene builder calls in turn. Buttons name their handlers as "Class.Method" strings, while
 * behaviours get pointers to the labels, panels and templates they work on. Two steps need an
 * earlier result: the power-ups take the Drops from buildDrops, and the quit panel is stored in
 * the MenuManager from buildMenu.
 */
#include "scenes/PlayInterface.hpp"

#include "ads/Banner.hpp"
#include "level/FinishButtom.hpp"
#include "level/Tags.hpp"
#include "menus/MenuManager.hpp"
#include "menus/PauseScreen.hpp"
#include "pickups/Fall.hpp"
#include "pickups/PowerUpClear.hpp"
#include "pickups/RewardedBonus.hpp"
#include "pickups/bonus.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"
#include "scenes/AdUnits.hpp"
#include "scenes/Art.hpp"
#include "scenes/CommonParts.hpp"

namespace skypop::play {

namespace {
using kit::Rect;

constexpr float kBalloonRadius = 0.75f;
constexpr float kTopWallY = 8.75f;      // its lower edge is half a balloon above the view
constexpr float kBottomWallY = -10.5f;  // below the spawners: only what falls meets it
constexpr float kWallWidth = 30;        // wider than the 20-unit spawn band

// The sprite's half width is 0.45 and the radius 0.65, so a tap up to 0.2 units beside the picture
// still counts.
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

// A button with an icon on its left and a count on its right.
Label& powerUpButton(Scene& s, std::string name, std::string iconSprite, std::string op, Vec2 at) {
    // Icon and count sit side by side inside the button: for x = 1555 the button spans 1450 to
    // 1660, the icon 1468 to 1552 and the count 1560 to 1650. The name is moved only in the last
    // call, because the first two still read it.
    kit::button(s, name + " button", art::kButton, {at, {210, 120}}, {std::move(op)});
    kit::icon(s, name + " icon", std::move(iconSprite), {{at.x - 45, at.y - 6}, {84, 84}});
    return kit::label(s, std::move(name), "0", {{at.x + 50, at.y - 6}, {90, 90}}, 60);
}
}  // namespace

void buildTopBanner(Scene& s) {
    s.create("Banner").add<Banner>().bannerid = adunits::kTopBanner;
}

Drops buildDrops(Scene& s) {
    GameObject& coin = pickup(s, "Coin pickup", "coin", std::string(tags::kCoin));
    coin.add<bonus>();
    // Tagged as a balloon, so that walls and power-ups take it too (and it still pays).
    GameObject& credit = pickup(s, "Credit pickup", "credit", std::string(tags::kBalloon));
    credit.add<RewardedBonus>();
    // Filled by position with four pointers of one type, so a swapped pair would still compile;
    // keep the order of the fields in Drops.
    return {&coin, &credit, &effect(s, "Bomb effect", "bomb_effect"),
            &effect(s, "Thunder effect", "thunder_effect")};
}

// The radius is half the width of 1.5, so the circle touches the sides and leaves 0.2 units of the
// 1.9 height uncovered at top and bottom. The sprite's id is also the template's name.
GameObject& balloonTemplate(Scene& s, const BalloonKind& kind) {
    return kit::spriteTemplate(s, kind.sprite, kind.sprite, {1.5f, 1.9f}, kBalloonRadius,
                               std::string(tags::kBalloon));
}

// Returns a bare wall; the scene adds the behaviour that decides what an escape means, as the
// level scene does with FinishWall.
GameObject& topWall(Scene& s, std::string name) {
    return kit::wall(s, std::move(name), {0, kTopWallY}, {kWallWidth, 1});
}

void buildBottomWall(Scene& s) {
    kit::wall(s, "FinishButtom", {0, kBottomWallY}, {kWallWidth, 1}).add<FinishButtom>();
}

void buildWalletAndPowerUps(Scene& s, const Drops& drops) {
    SaveLoad& wallet = common::buildWallet(s, kBarTop);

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
    // Wallet and manager share the same two labels, so a count written by either shows on the
    // power-up's button.
    wallet.Bomb = manager.BombCount;
    wallet.Thunder = manager.ThunderCount;
}

// The top bar's controls, a margin in from the right edge of the field.
MenuManager& buildMenu(Scene& s, std::vector<std::string> onLeaving) {
    auto& menu = s.create("MenuManager").add<MenuManager>();
    // Appended last, so the caller's own operations stand before the one that leaves; the list is
    // moved into the button next and must not be read after that.
    onLeaving.push_back("MenuManager.menu");
    kit::textButton(s, "Menu", "Menu", {{1501, kBarTop + 62}, {190, 96}}, std::move(onLeaving),
                    nullptr, 46);
    Button& pause = kit::button(s, "Pause", art::kButton, {{1666, kBarTop + 62}, {110, 96}},
                                {"MenuManager.Pause"});
    menu.txtPause =
        &kit::label(s, "txtPause", "||", {{1666, kBarTop + 58}, {110, 96}}, 52, &pause.object());
    kit::textButton(s, "Quit", "Quit", {{1816, kBarTop + 62}, {160, 96}},
                    {"MenuManager.GameClosePnlOn"}, nullptr, 46);
    return menu;
}

void buildPauseScreen(Scene& s) {
    GameObject& panel = kit::modalPanel(s, "PnlPaused", {{960, 580}, {960, 480}}, false);
    kit::label(s, "Paused title", "Paused", {{960, 430}, {800, 110}}, 90, &panel);
    Label& reason = kit::label(s, "Paused reason", "", {{960, 530}, {900, 64}}, 46, &panel);
    reason.colour = {255, 226, 140, 255};
    // Resume names the same operation as the top bar's pause button, so MenuManager.Pause has to
    // serve both ways.
    kit::textButton(s, "Resume", "Resume", {{820, 680}, {320, 144}}, {"MenuManager.Pause"}, &panel,
                    56);
    kit::textButton(s, "Paused menu", "Menu", {{1120, 680}, {240, 144}}, {"MenuManager.menu"},
                    &panel, 56);
    auto& screen = s.create("PauseScreen").add<PauseScreen>();
    screen.panel = &panel;
    screen.reason = &reason;
}

void buildQuitPanel(Scene& s, MenuManager& menu) {
    menu.PnlGameClose = &common::buildQuitPanel(s, "MenuManager", kit::veil());
}

// Returns the empty value label for the caller to fill. Only the widths follow the rect: the
// title's top lies 34 + 23 = 57 above the centre, so a badge lower than 114 would let it stick
// out.
Label& badge(Scene& s, const std::string& name, std::string title, std::string valueName,
             Rect rect) {
    GameObject& panel = kit::panel(s, name + " badge", rect, "panel");
    const float width = rect.size.x - 10;
    kit::label(s, name + " title", std::move(title),
               {{rect.centre.x, rect.centre.y - 34}, {width, 46}}, 42, &panel);
    return kit::label(s, std::move(valueName), "",
                      {{rect.centre.x, rect.centre.y + 20}, {width, 70}}, 64, &panel);
}

}  // namespace skypop::play
