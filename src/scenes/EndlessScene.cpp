#include "scenes/EndlessScene.hpp"

#include "ads/AdsInterstitial.hpp"
#include "endless/BallonControl4Endless.hpp"
#include "endless/BestTimeNotice.hpp"
#include "endless/EarnMarks.hpp"
#include "endless/FinishWallEndless.hpp"
#include "level/Spawner.hpp"
#include "scenes/AdUnits.hpp"
#include "scenes/Art.hpp"
#include "scenes/CommonParts.hpp"
#include "scenes/PlayInterface.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

namespace {
// A balloon comes a little more often than in the early levels: the run has no end to reach.
constexpr float kSpawnInterval = 1.5f;
// A full-screen advert every three minutes of a run.
constexpr float kInterstitialInterval = 180;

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
    wall.textTime =
        &play::badge(s, "Time", "TIME", "textTime", {{830, play::kBarTop + 72}, {280, 130}});
    wall.textTime->text = "00:00";  // until the first frame's step
    wall.textBestTime =
        &play::badge(s, "Best", "BEST", "textBestTime", {{1110, play::kBarTop + 72}, {240, 130}});
    auto& notice = s.create("BestTimeNotice").add<BestTimeNotice>();
    notice.best = wall.textBestTime;
    notice.text =
        &kit::label(s, "New best", "New best time!", {{960, play::kBarTop + 200}, {900, 90}}, 72);
    notice.text->colour = {255, 214, 90, 255};
}

// A coin on every balloon whose pop pays, over the balloon.
void buildEarnMarks(Scene& s) {
    GameObject& coin = kit::spriteTemplate(s, "Earn mark", "coin", {0.7f, 0.7f});
    coin.get<SpriteRenderer>()->order = 1;
    s.create("EarnMarks").add<EarnMarks>().mark = &coin;
}

void buildTimedInterstitial(Scene& s) {
    auto& advert = s.create("AdsInterstitial").add<AdsInterstitial>();
    advert.reklamsüresi = kInterstitialInterval;
    advert.IdAndroid = adunits::kTimedInterstitial;
}
}  // namespace

void buildEndlessScene(Scene& s) {
    kit::backdrop(s, "Background", art::kSky);
    play::buildTopBanner(s);  // the banners initialise the SDK before anything else uses it
    buildTimedInterstitial(s);
    common::buildSounds(s);
    const play::Drops drops = play::buildDrops(s);
    buildSpawner(s, play::buildBalloons<BallonControl4Endless>(s, drops));
    play::buildPauseScreen(s);
    play::buildWalletAndPowerUps(s, drops);
    // A run left for the menu shows the run's interstitial, when one has loaded.
    MenuManager& menu = play::buildMenu(s, {"AdsInterstitial.ShowInterstitial"});
    buildWall(s);
    buildEarnMarks(s);
    play::buildBottomWall(s);
    play::buildQuitPanel(s, menu);
}

}  // namespace skypop
