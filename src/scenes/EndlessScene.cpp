#include "scenes/EndlessScene.hpp"

#include "endless/BallonControl4Endless.hpp"
#include "endless/FinishWallEndless.hpp"
#include "level/Spawner.hpp"
#include "scenes/CommonParts.hpp"
#include "scenes/PlayInterface.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

namespace {
// A balloon comes a little more often than in the early levels: the run has no end to reach.
constexpr float kSpawnInterval = 1.5f;

void buildSpawner(Scene& s, const play::Balloons& balloons) {
    GameObject& o = s.create("Spawner");
    o.setPosition(0, play::kSpawnY);
    auto& spawner = o.add<Spawner>();
    spawner.spawnspeed = kSpawnInterval;
    play::fillSpawner(spawner, balloons);
}

// The run clock and the best time to beat, side by side at the top centre; the clock's badge
// has room for runs of a hundred minutes and more.
void buildWall(Scene& s) {
    auto& wall = play::topWall(s, "FinishWallEndless").add<FinishWallEndless>();
    wall.textTime = &play::badge(s, "Time", "TIME", "textTime", {{830, 66}, {280, 112}});
    wall.textTime->text = "00:00";  // until the first frame's step
    wall.textBestTime = &play::badge(s, "Best", "BEST", "textBestTime", {{1110, 66}, {240, 112}});
}
}  // namespace

void buildEndlessScene(Scene& s) {
    kit::backdrop(s, "Background", "sky");
    common::buildSounds(s);
    const play::Drops drops = play::buildDrops(s);
    buildSpawner(s, play::buildBalloons<BallonControl4Endless>(s, drops));
    play::buildWalletAndPowerUps(s, drops);
    MenuManager& menu = play::buildMenu(s);
    buildWall(s);
    play::buildBottomWall(s);
    play::buildQuitPanel(s, menu);
}

}  // namespace skypop
