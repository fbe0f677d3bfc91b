// One frame of the "rise" workload: N balloons look the run flag up and rise; a wall across
// the top counts what touches it and sends it back to the bottom, so N holds.

#include <benchmark/benchmark.h>

#include "platform/Headless.hpp"
#include "platform/Platform.hpp"

namespace skypop {
namespace {

// Declared ahead because the class list below names these types before they are defined.
class RunFlag;
class Riser;
class TopWall;
// The classes of the "rise" scene.
using RiseClasses = ClassList<EngineClasses, RunFlag, Riser, TopWall>;

}  // namespace

// Sits outside the unnamed namespace because a partial specialization has to be declared in its
// primary template's own namespace. It also precedes the definitions of the classes it applies to.
template <class T>
requires RiseClasses::holds<T>
struct EnrolledIn<T> : RiseClasses {
};

namespace {

class RunFlag : public Behaviour<RunFlag> {
public:
    static constexpr const char* kClassName = "RunFlag";
    static void bind(Binder<RunFlag>& b) { b.field("gameState", &RunFlag::gameState); }
    bool gameState = true;
};

class Riser : public Behaviour<Riser> {
public:
    static constexpr const char* kClassName = "Riser";
    static void bind(Binder<Riser>&) {}
    // The flag is looked up afresh by each balloon in each step, so that lookup is part of the
    // measured cost. A missing or false flag leaves the balloon where it is. At 0.05 a step,
    // climbing from -6 to 6 takes 240 steps.
    void update() override {
        const RunFlag* flag = find<RunFlag>();
        if (!flag || !flag->gameState) return;
        const Vec3 p = object().position();
        object().setPosition(p.x, p.y + 0.05f);
    }
};

class TopWall : public Behaviour<TopWall> {
public:
    static constexpr const char* kClassName = "TopWall";
    static void bind(Binder<TopWall>&) {}
    long touches = 0;
    // Moves the balloon, keeping its x, instead of destroying it, so a touch makes and removes no
    // objects. The new height, -6, is the lower end of the starting spread.
    void onContact(GameObject& other) override {
        ++touches;
        other.setPosition(other.position().x, -6);
    }
};

void BM_RiseFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto build = [n](Scene& s) {
        s.create("Spawner").add<RunFlag>();
        GameObject& wall = s.create("FinishWall").setPosition({0, 6.5f, 0});
        wall.add<Collider>().box(24, 0.5f);
        wall.add<TopWall>();
        Random spread(1);
        for (int i = 0; i < n; ++i) {
            GameObject& b = s.create("balloon").setPosition(
                {spread.range(-10.0f, 10.0f), spread.range(-6.0f, 6.0f), 0});
            b.add<Collider>().circle(0.4f);
            b.add<Riser>();
        }
    };
    Headless game(SceneRegistry().classes(Classes(RiseClasses{})).add("Rise", 0, build));
    game.open("Rise");
    Engine& engine = game.engine;
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * n);
    // Iterations times n is divided by the elapsed seconds, then inverted, giving seconds per
    // balloon per frame: 1,000 frames of 1,000 balloons in one second give 1e-6, or 1,000 ns.
    state.counters["ns_per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A total over the run's iterations, not a per-frame figure, so it grows with the iteration
    // count.
    state.counters["touches"] = double(engine.scene()->find<TopWall>()->touches);
}
BENCHMARK(BM_RiseFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
