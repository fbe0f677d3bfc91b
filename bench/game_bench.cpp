// The real "Game" scene under load.
//
// churn: the field filled with N balloons that rise, escape through the top wall and are
// spawned again at the bottom, so objects are made and destroyed in every frame. The level is
// one past the table, so that no outcome stops the field, and it is the highest unlocked one,
// so every escape costs coins and every balloon that goes pays them, as in play. The level's
// own spawner goes on adding balloons as in play, and N holds (see Respawner).
//
// rising: the same field with its two walls moved out of reach and the level's spawner off, so
// that the balloons only rise and nothing is made or destroyed: what churn costs past it is what
// the escapes and respawns cost.
//
// level 63: the busiest level played to its victory by a steady player who pops the oldest
// balloon twice a second and fires a bomb and a thunder on the way; the busiest frame of the
// attempt is what a player would feel.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "level/BallonControl.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/RunFlag.hpp"
#include "level/Spawner4Levels.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "scenes/GameClasses.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"

namespace skypop {
namespace {

class Respawner;
// The game's classes and the churn's respawner.
using ChurnClasses = ClassList<GameClasses, Respawner>;

}  // namespace

template <class T>
requires ChurnClasses::holds<T>
struct EnrolledIn<T> : ChurnClasses {
};

namespace {

constexpr float kBottom = -8.5f;  // where the level spawners put their balloons
constexpr float kTop = 8.0f;      // just below the top wall

const ClipBank& sharedClips() {
    static const ClipBank bank = gameClips();
    return bank;
}

// The "Game" scene on a store that plays `level` with `maxLevel` unlocked; not yet loaded.
struct GameRun : Headless {
    GameRun(std::int32_t level, std::int32_t maxLevel)
        : Headless(SceneRegistry()
                       .classes(Classes(gameClasses(), ChurnClasses{}))
                       .add("Menu", 0, [](Scene&) {})
                       .add("Game", 1, buildGameScene),
                   sharedClips()) {
        prefs.setInt("Coin", 0);  // not a first run: the wallet keeps the levels below
        prefs.setInt("CurrentLevel", level);
        prefs.setInt("MaxLevel", maxLevel);
    }
};

// Sits on the top wall beside FinishWall: a balloon that escapes is replaced at the bottom by
// one of the level's five kinds, unless the level's spawner has added one since that no escape
// has answered yet. So the field holds N: replacing every escape let the spawner's balloons pile
// up, to three times N at 500 by the end of a default run, whose time was then shared out among
// N balloons.
class Respawner : public Behaviour<Respawner> {
public:
    static constexpr const char* kClassName = "Respawner";
    static void bind(Binder<Respawner>&) {}
    std::array<Ref<GameObject>, 5> kinds;
    long escapes = 0;
    void onContact(GameObject& other) override {
        if (!other.get<BallonControl>()) return;
        ++escapes;
        if (const LevelsUp* levels = find<LevelsUp>(); levels && levels->ballonCount > answered_) {
            ++answered_;
            return;
        }
        const auto kind = static_cast<std::size_t>(escapes % 5);
        instantiate(kinds[kind], {spread_.range(-10.0f, 10.0f), kBottom, 0});
    }

private:
    Random spread_{3};
    std::int32_t answered_ = 0;  // the spawner's balloons that an escape has made up for
};

// The balloons in play.
long balloonsIn(const Scene& scene) {
    long count = 0;
    scene.forEachObject([&](const GameObject& o) { count += o.live() && o.get<BallonControl>(); });
    return count;
}

// The "Game" scene of GameRun(64, 64), its field filled with n balloons of the level's five
// kinds, spread over the field, and a Respawner on the top wall.
struct Field {
    explicit Field(int n) : scene(game.open("Game")) {
        const Spawner4Levels& spawner = *scene.find<Spawner4Levels>();
        respawner = &scene.findByName("FinishWall")->add<Respawner>();
        respawner->kinds = {spawner.ballon0, spawner.ballon1, spawner.ballon2, spawner.ballon3,
                            spawner.ballon4};
        Random spread(1);
        for (int i = 0; i < n; ++i) {
            const auto kind = static_cast<std::size_t>(i % 5);
            scene.instantiate(*respawner->kinds[kind].get(),
                              {spread.range(-10.0f, 10.0f), spread.range(kBottom, kTop), 0});
        }
        // Ten seconds first: until as many balloons have gone as are in play, the world's lists
        // and pool still grow to the size they keep. A field of 50,000 spent the first third of
        // a default run (some 900 frames) growing, while one of 500 runs a hundred times as many
        // frames, and its growth was lost among them.
        game.step(600);
    }
    GameRun game{64, 64};
    Scene& scene;
    Respawner* respawner;
};

void measure(benchmark::State& state, Field& field) {
    const int n = static_cast<int>(state.range(0));
    const long escapesBefore = field.respawner->escapes;
    for (auto _ : state) field.game.step();
    if (!playRuns(field.scene)) state.SkipWithError("play stopped");
    state.counters["ns_per_balloon"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["escapes_per_frame"] =
        double(field.respawner->escapes - escapesBefore) / double(state.iterations());
    state.counters["balloons_at_end"] = double(balloonsIn(field.scene));
}

void BM_Churn(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    measure(state, field);
}
BENCHMARK(BM_Churn)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_Rising(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    field.scene.find<Spawner4Levels>()->gameState = false;
    for (const char* wall : {"FinishWall", "FinishButtom"}) {
        field.scene.findByName(wall)->setPosition(0, 1e6f);
    }
    field.game.step();
    measure(state, field);
}
BENCHMARK(BM_Rising)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// One attempt at level 63: the frame that loads it, and every frame of play after it up to
// the one after the outcome.
struct Attempt {
    double loadUs = 0;
    double busiestUs = 0;
    double totalUs = 0;
    int frames = 0;
    bool won = false;
};

Attempt playLevel63() {
    using Clock = std::chrono::steady_clock;
    GameRun game(63, 63);
    Engine& engine = game.engine;
    auto timed = [&] {
        const auto t0 = Clock::now();
        engine.step();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    Attempt a;
    engine.loadScene("Game");
    a.loadUs = timed();
    auto frame = [&] {
        const double us = timed();
        a.busiestUs = std::max(a.busiestUs, us);
        a.totalUs += us;
        ++a.frames;
    };
    const FinishWall& wall = *game.scene().find<FinishWall>();
    auto over = [&] {
        return wall.Pnlvictorius.get()->activeSelf() || wall.Pnlgameover.get()->activeSelf();
    };
    // Each tap, bomb and thunder is one frame's input, as a player's would be.
    while (!over() && a.frames < 60 * 600) {
        if (a.frames == 60 * 10) engine.click("BombCount button");
        if (a.frames == 60 * 20) engine.click("ThunderCount button");
        if (a.frames % 30 == 0) {
            for (GameObject* o : game.scene().findWithTag("Enemy")) {
                engine.tapObject(o->id());
                break;
            }
        }
        frame();
    }
    frame();
    a.won = wall.Pnlvictorius.get()->activeSelf();
    return a;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each attempt's busiest frame (and its load frame): the median over the attempts, since a
// shared machine now and then stalls any one frame.
void BM_Level63(benchmark::State& state) {
    std::vector<double> busiest, loads, means;
    double frames = 0;
    for (auto _ : state) {
        const Attempt a = playLevel63();
        if (!a.won) state.SkipWithError("the steady player lost the attempt");
        busiest.push_back(a.busiestUs);
        loads.push_back(a.loadUs);
        means.push_back(a.totalUs / a.frames);
        frames = a.frames;
    }
    state.counters["busiest_frame_us"] = median(busiest);
    state.counters["load_frame_us"] = median(loads);
    state.counters["mean_frame_us"] = median(means);
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Level63)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
