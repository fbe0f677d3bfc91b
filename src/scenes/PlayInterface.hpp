#pragma once
// What both play scenes ("Game" and "Endless-Scene") share: the drops a popped balloon may
// leave, the balloons and walls, the wallet and power-up buttons, and the in-game menu with
// its pause, back-to-menu and quit controls. What every scene shares is in CommonParts.hpp.

#include <array>
#include <string>
#include <vector>

#include "platform/Platform.hpp"
#include "platform/ads/AdTypes.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

class MenuManager;

namespace play {

// The top banner lies over the top edge of the canvas; the play scenes' top bar starts below
// its strip, so the banner never covers a control.
inline constexpr float kBarTop = bannerFrame(AdSize::ScreenWide).height;

struct Drops {
    GameObject* coin;
    GameObject* credit;
    GameObject* bomb;
    GameObject* thunder;
};

// The banner along the top of the screen.
void buildTopBanner(Scene& s);
// The four drop templates: a falling coin and credit pickup, and the two power-up effects.
Drops buildDrops(Scene& s);

// The five balloon kinds of both modes: a colour and a rise in world units a frame. At 60
// frames a second they start below the field and cross it in four to six seconds.
struct BalloonKind {
    const char* sprite;
    float speed;
};
inline constexpr std::array<BalloonKind, 5> kBalloonKinds = {{{"balloon_red", 0.05f},
                                                              {"balloon_blue", 0.04f},
                                                              {"balloon_green", 0.055f},
                                                              {"balloon_yellow", 0.065f},
                                                              {"balloon_purple", 0.07f}}};
inline constexpr float kSpawnY = -8.5f;  // below the view, where balloons start

using Balloons = std::array<GameObject*, 5>;

// A balloon template of one kind: its sprite, a collider for taps and walls, the "Enemy" tag.
GameObject& balloonTemplate(Scene& s, const BalloonKind& kind);

// The five balloon templates, each carrying a `Control` (the level or the endless balloon)
// at its kind's speed that names the drops.
template <class Control>
Balloons buildBalloons(Scene& s, const Drops& drops) {
    Balloons balloons{};
    for (std::size_t i = 0; i < kBalloonKinds.size(); ++i) {
        GameObject& t = balloonTemplate(s, kBalloonKinds[i]);
        auto& control = t.add<Control>();
        control.speed = kBalloonKinds[i].speed;
        control.bonus1 = drops.coin;
        control.bomb = drops.bomb;
        control.thunder = drops.thunder;
        control.rewarded = drops.credit;
        balloons[i] = &t;
    }
    return balloons;
}

// Gives a spawner (the endless one or a level one) the five templates.
template <class AnySpawner>
void fillSpawner(AnySpawner& spawner, const Balloons& balloons) {
    spawner.ballon0 = balloons[0];
    spawner.ballon1 = balloons[1];
    spawner.ballon2 = balloons[2];
    spawner.ballon3 = balloons[3];
    spawner.ballon4 = balloons[4];
}

// The unseen wall just above the view where balloons escape, for the scene to give its wall
// component; and the one below the spawners that quietly takes whatever falls out.
GameObject& topWall(Scene& s, std::string name);
void buildBottomWall(Scene& s);
// The wallet, and the bomb and thunder buttons in the bottom right whose labels are both the
// wallet's counts and the counts the buttons fire from.
void buildWalletAndPowerUps(Scene& s, const Drops& drops);
// The top right controls (menu, pause, quit); the returned menu's txtCurrentLevel is left
// for the scene to place. `onLeaving`: operations the Menu button runs before it leaves.
MenuManager& buildMenu(Scene& s, std::vector<std::string> onLeaving = {});
// The pause's veil over the field, with a button that resumes; shown while play is paused.
// Made before the top bar and the power-ups, which stay over it and can still be pressed.
void buildPauseScreen(Scene& s);
// The quit panel over the dimmed field, which asks before quitting. Built last, it lies over
// everything else.
void buildQuitPanel(Scene& s, MenuManager& menu);

// A badge at the top of the screen: a small panel with a title over a large value. The
// objects are named `name` + " badge" and `name` + " title"; the value's label is returned.
Label& badge(Scene& s, const std::string& name, std::string title, std::string valueName,
             kit::Rect rect);

}  // namespace play
}  // namespace skypop
