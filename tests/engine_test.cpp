// The engine rules the game relies on, each shown in a small fixture scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Cells.hpp"
#include "platform/Headless.hpp"
#include "platform/HugePages.hpp"
#include "platform/Platform.hpp"

namespace skypop {
namespace {

class Keeper;
class Probe;
class Tappable;
class Poppable;
template <char Kind>
class Stepper;
class Ticker;
class NamedTicker;
class Entering;
template <int N>
class Numbered;
class Marker;
class Waiter;

// The sandbox's classes, 300 of them numbered: a scene holds classes without limit.
constexpr int kNumbered = 300;
template <int... N>
ClassList<EngineClasses, Keeper, Probe, Tappable, Poppable, Stepper<'A'>, Stepper<'B'>, Ticker,
          NamedTicker, Entering, Marker, Waiter, Numbered<N>...>
    sandboxClasses(std::integer_sequence<int, N...>);
using SandboxClasses = decltype(sandboxClasses(std::make_integer_sequence<int, kNumbered>{}));

}  // namespace

template <class T>
requires SandboxClasses::holds<T>
struct EnrolledIn<T> : SandboxClasses {
};

namespace {

std::vector<std::string> journal;  // what the probes saw, in order

// Starts before every other component, as the store's first-run writer must.
class Keeper : public Behaviour<Keeper> {
public:
    static constexpr const char* kClassName = "Keeper";
    static void bind(Binder<Keeper>& b) { b.startFirst(); }
    void start() override { journal.push_back("keeper: start"); }
};

// Writes every hook it receives to the journal, prefixed with its label.
class Probe : public Behaviour<Probe> {
public:
    static constexpr const char* kClassName = "Probe";
    static void bind(Binder<Probe>& b) {
        b.field("label", &Probe::label)
            .field("target", &Probe::target)
            .method("Ping", &Probe::Ping);
    }

    std::string label;
    Ref<GameObject> target;
    int updates = 0;

    void start() override { note("start"); }
    void update() override { ++updates; }
    void onTap() override { note("tap"); }
    void onContact(GameObject& other) override { note("contact " + other.name()); }
    void onApplicationEvent(AppEvent event) override {
        const char* names[] = {"focus lost", "focus regained", "back"};
        note(names[static_cast<int>(event)]);
    }
    void onDestroy() override {
        // The rest of the scene can still be looked up while it is torn down.
        note(std::string("destroy") + (find<Keeper>() ? " sees keeper" : ""));
    }
    void Ping() { note("ping"); }

private:
    void note(const std::string& what) const { journal.push_back(label + ": " + what); }
};

// Answers taps only, so overlapping targets do not touch each other.
class Tappable : public Behaviour<Tappable> {
public:
    static constexpr const char* kClassName = "Tappable";
    static void bind(Binder<Tappable>&) {}
    std::string label;
    void onTap() override { journal.push_back(label + ": tap"); }
};

// Tapped, it tells the front ends it was popped, and goes.
class Poppable : public Behaviour<Poppable> {
public:
    static constexpr const char* kClassName = "Poppable";
    static void bind(Binder<Poppable>&) {}
    void onTap() override {
        postEvent(EventKind::Popped, object());
        destroy(object());
    }
};

// Two kinds of per-frame hook that write their label to the journal.
template <char Kind>
class Stepper : public Behaviour<Stepper<Kind>> {
public:
    static constexpr const char kClassName[] = {'S', 't', 'e', 'p', 'p', 'e', 'r', Kind, '\0'};
    static void bind(Binder<Stepper>&) {}
    std::string label;
    void update() override { journal.push_back(label); }
};
using StepperA = Stepper<'A'>;
using StepperB = Stepper<'B'>;

class Ticker : public Behaviour<Ticker> {
public:
    static constexpr const char* kClassName = "Ticker";
    static void bind(Binder<Ticker>&) {}
    double interval = 2;
    std::vector<double> ticks;
    const bool* counts = nullptr;  // when set, the timer counts only while it is true
    void start() override {
        auto tick = [this] { ticks.push_back(time()); };
        if (counts) {
            invokeRepeating(tick, 0, interval, [this] { return *counts; });
        } else {
            invokeRepeating(tick, 0, interval);
        }
    }
};

// Ticks under its name, first after one interval.
class NamedTicker : public Behaviour<NamedTicker> {
public:
    static constexpr const char* kClassName = "NamedTicker";
    static void bind(Binder<NamedTicker>&) {}
    std::vector<std::string>* order = nullptr;
    std::string name;
    double interval = 1;
    void start() override {
        invokeRepeating([this] { order->push_back(name); }, interval, interval);
    }
};

// Says at every frame that it changes at `at` by itself, while `waits`.
class Waiter : public Behaviour<Waiter> {
public:
    static constexpr const char* kClassName = "Waiter";
    static void bind(Binder<Waiter>&) {}
    double at = 0;
    bool waits = true;
    void update() override {
        if (waits) wakeAt(at);
    }
};

using Build = std::function<void(Scene&)>;

struct Sandbox : Headless {
    explicit Sandbox(
        Build first, Build second = [](Scene&) {})
        : Headless(SceneRegistry()
                       .classes(Classes(SandboxClasses{}))
                       .add("First", 0, std::move(first))
                       .add("Second", 1, std::move(second))) {
        journal.clear();
        open("First");
    }
};

Probe& probe(Scene& s, const std::string& name, GameObject* parent = nullptr) {
    auto& p = s.create(name, parent).add<Probe>();
    p.label = name;
    return p;
}

TEST(Engine, DestructionWaitsForTheEndOfTheFrameAndHappensOnce) {
    Sandbox w([](Scene& s) { probe(s, "a"); });
    GameObject* a = w.scene().findByName("a");
    ASSERT_NE(a, nullptr);
    Ref<GameObject> ref = a;
    w.scene().destroy(*a);
    w.scene().destroy(*a);
    EXPECT_TRUE(a->dying());
    EXPECT_EQ(w.scene().find<Probe>(), nullptr) << "a dying object is never found";
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    journal.clear();
    w.engine.step();
    EXPECT_EQ(journal, std::vector<std::string>{"a: destroy"});
    EXPECT_FALSE(ref) << "a reference to a destroyed object reads null";
    EXPECT_TRUE(w.scene().objects().empty());
}

TEST(Engine, DestroyingAParentTakesItsChildren) {
    Sandbox w([](Scene& s) {
        GameObject& panel = s.create("panel");
        probe(s, "child", &panel);
    });
    w.scene().destroy(*w.scene().findByName("panel"));
    w.engine.step();
    EXPECT_EQ(w.scene().findByName("child"), nullptr);
    EXPECT_TRUE(w.scene().objects().empty());
}

// Six children outgrow the first room a parent's list takes; one goes from the middle.
TEST(Engine, AGoneChildLeavesItsParentWhoseOtherChildrenKeepTheirOrder) {
    Sandbox w([](Scene& s) {
        GameObject& panel = s.create("panel");
        for (int i = 0; i < 6; ++i) probe(s, "c" + std::to_string(i), &panel);
    });
    Scene& s = w.scene();
    GameObject& panel = *s.findByName("panel");
    s.destroy(*s.findByName("c1"));
    w.engine.step();
    auto names = [&] {
        std::vector<std::string> out;
        for (const GameObject* child : panel.children()) out.push_back(child->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"c0", "c2", "c3", "c4", "c5"}));
    panel.setActive(false);
    EXPECT_EQ(s.find<Probe>(), nullptr) << "every child left leaves play with its parent";
    panel.setActive(true);
    journal.clear();
    s.destroy(panel);
    w.engine.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"c0: destroy", "c2: destroy", "c3: destroy",
                                                 "c4: destroy", "c5: destroy"}));
}

TEST(Engine, LookupsSkipTemplatesInactiveAndDyingObjects) {
    Sandbox w([](Scene& s) {
        GameObject& t = s.createTemplate("tmpl").setTag("Enemy");
        t.add<Probe>().label = "tmpl";
        GameObject& off = s.create("off").setTag("Enemy");
        off.add<Probe>().label = "off";
        off.setActive(false);
        GameObject& parentOff = s.create("parentOff");
        parentOff.setActive(false);
        probe(s, "underOff", &parentOff);
    });
    Scene& s = w.scene();
    EXPECT_EQ(s.find<Probe>(), nullptr);
    EXPECT_TRUE(s.findWithTag("Enemy").empty());
    EXPECT_EQ(s.findByName("tmpl"), nullptr);
    EXPECT_EQ(s.findByName("underOff"), nullptr);
    EXPECT_EQ(s.findByName("off"), nullptr);

    GameObject* off = s.objects()[0];
    ASSERT_EQ(off->name(), "off");
    off->setActive(true);
    ASSERT_NE(s.find<Probe>(), nullptr);
    EXPECT_EQ(s.find<Probe>()->label, "off");
    EXPECT_EQ(s.findWithTag("Enemy"), std::vector<GameObject*>{off});
}

TEST(Engine, ACopyIsLiveStartsAtOnceAndPointsIntoItself) {
    Sandbox w([](Scene& s) {
        GameObject& t = s.createTemplate("balloon").setTag("Enemy");
        GameObject& string = s.createTemplate("string", &t);
        auto& p = t.add<Probe>();
        p.label = "copy";
        p.target = &string;  // inside the template: the copy must point at its own string
        GameObject& keep = s.create("outside");
        auto& spawner = keep.add<Probe>();
        spawner.label = "spawner";
        spawner.target = &t;
    });
    Scene& s = w.scene();
    GameObject& tmpl = *s.find<Probe>()->target.get();
    journal.clear();
    GameObject* copy = s.instantiate(tmpl, {3, -8, 5});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"copy: start"})
        << "start runs right after the copy";
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_FLOAT_EQ(copy->position().x, 3);
    EXPECT_FLOAT_EQ(copy->position().z, 5);
    Probe* cp = copy->get<Probe>();
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_EQ(cp->target.get(), copy->children()[0]);
    EXPECT_NE(cp->target.get(), tmpl.children()[0]);
    EXPECT_EQ(s.findWithTag("Enemy"), std::vector<GameObject*>{copy});
    EXPECT_TRUE(tmpl.isTemplate()) << "the template stays out of play";
}

TEST(Engine, AnInactiveObjectStartsAtItsFirstActivationOnly) {
    Sandbox w([](Scene& s) {
        GameObject& spawner2 = s.create("spawner2");
        spawner2.add<Probe>().label = "spawner2";
        spawner2.setActive(false);
    });
    EXPECT_TRUE(journal.empty());
    GameObject& obj = *w.scene().objects()[0];
    obj.setActive(true);
    obj.setActive(false);
    obj.setActive(true);
    EXPECT_EQ(journal, std::vector<std::string>{"spawner2: start"});
}

TEST(Engine, ALoadTearsTheOldSceneDownBeforeTheNewOneStartsWithTheKeeperFirst) {
    Sandbox w(
        [](Scene& s) {
            s.create("keeper").add<Keeper>();
            probe(s, "old");
        },
        [](Scene& s) {
            probe(s, "new");
            s.create("keeper").add<Keeper>();
        });
    EXPECT_EQ(journal, (std::vector<std::string>{"keeper: start", "old: start"}));
    journal.clear();
    const double before = w.engine.time();
    ASSERT_TRUE(w.engine.loadScene("Second"));
    EXPECT_EQ(w.scene().name(), "First") << "a load waits for the end of the frame";
    w.engine.step();
    EXPECT_EQ(w.scene().name(), "Second");
    EXPECT_EQ(journal, (std::vector<std::string>{"old: destroy sees keeper", "keeper: start",
                                                 "new: start"}));
    EXPECT_GT(w.engine.time(), before) << "game time runs on across scenes";
    EXPECT_FALSE(w.engine.loadScene("Nowhere"));
    EXPECT_FALSE(w.engine.loadScene(7));
    EXPECT_TRUE(w.engine.loadScene(0));
}

// A timer keeps game time at any frame rate: one tick for every interval that has passed, in
// the first frame at or after its due time, several in one frame when frames are longer.
TEST(Engine, TimersTickByGameTimeAtAnyFrameRate) {
    struct Case {
        double frameRate, interval, span;
    };
    const Case cases[] = {
        {60, 2, 7},       {60, 3, 7},         {30, 2.5, 7},  // frames shorter than the interval
        {0.25, 2.5, 200}, {1, 0.1, 3},        {2, 0.5, 5},   // frames as long as or longer
        {0.5, 0.25, 10},  {1000, 0.001, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameRate << " Hz, every " << c.interval << " s");
        Sandbox w([&](Scene& s) { s.create("ticker").add<Ticker>().interval = c.interval; });
        const double frame = 1 / c.frameRate;
        w.engine.setFrameDuration(frame);
        const double t0 = w.engine.time();
        while (w.engine.time() < t0 + c.span - 1e-9) w.engine.step();
        const auto& ticks = w.scene().find<Ticker>()->ticks;
        const auto expected = static_cast<std::size_t>(std::floor(c.span / c.interval + 1e-9)) + 1;
        ASSERT_EQ(ticks.size(), expected);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const double due = static_cast<double>(i) * c.interval;
            EXPECT_GE(ticks[i] - t0, due - 1e-9) << "tick " << i;
            EXPECT_LT(ticks[i] - t0, due + frame + 1e-9) << "tick " << i;
        }
    }
}

TEST(Engine, ATimerOfNoIntervalTicksOnceAFrame) {
    for (const double interval : {0.0, -1.0}) {
        Sandbox w([&](Scene& s) { s.create("ticker").add<Ticker>().interval = interval; });
        w.engine.setFrameDuration(4);
        w.step(5);
        EXPECT_EQ(w.scene().find<Ticker>()->ticks.size(), 5u) << interval;
    }
}

// A timer that counts only while play runs: held, it neither ticks nor comes nearer its tick,
// so after the hold the next tick comes as much later as the hold lasted, and the rhythm goes
// on from there.
TEST(Engine, AHeldTimerCarriesOnFromWhereItStood) {
    struct Case {
        double frameRate, interval, holdAt, holdFor;
    };
    for (const Case& c :
         {Case{60, 2, 1, 60}, Case{60, 2, 1.5, 0.25}, Case{60, 1.5, 0.2, 600}, Case{4, 2, 3, 10}}) {
        SCOPED_TRACE(testing::Message() << c.frameRate << " Hz, every " << c.interval
                                        << " s, held at " << c.holdAt << " for " << c.holdFor);
        bool counts = true;
        Sandbox w([&](Scene& s) {
            auto& t = s.create("ticker").add<Ticker>();
            t.interval = c.interval;
            t.counts = &counts;
        });
        const double frame = 1 / c.frameRate;
        w.engine.setFrameDuration(frame);
        const double t0 = w.engine.time();
        auto runTo = [&](double at) {
            while (w.engine.time() < t0 + at - 1e-9) w.engine.step();
        };
        const auto& ticks = w.scene().find<Ticker>()->ticks;
        runTo(c.holdAt);
        const std::size_t before = ticks.size();
        counts = false;
        runTo(c.holdAt + c.holdFor);
        EXPECT_EQ(ticks.size(), before) << "no tick while held";
        counts = true;
        runTo(c.holdAt + c.holdFor + 3 * c.interval);
        ASSERT_EQ(ticks.size(), before + 3);
        const double firstDue = std::ceil(c.holdAt / c.interval - 1e-9) * c.interval;
        for (std::size_t i = 0; i < 3; ++i) {
            const double due = firstDue + c.holdFor + static_cast<double>(i) * c.interval;
            EXPECT_NEAR(ticks[before + i] - t0, due, frame + 1e-9) << "tick " << i << " after";
        }
    }
}

// Ticks of several timers due within one long frame come in the order of their due times.
TEST(Engine, TicksOfOneFrameComeInTimeOrder) {
    std::vector<std::string> order;
    Sandbox w([&](Scene& s) {
        for (const auto& [name, interval] : {std::pair{"a", 3.0}, std::pair{"b", 2.0}}) {
            auto& t = s.create(name).add<NamedTicker>();
            t.order = &order;
            t.name = name;
            t.interval = interval;
        }
    });
    w.engine.setFrameDuration(6.5);
    w.step();  // ticks due at 2 (b), 3 (a), 4 (b), 6 (a, then b: a is the older timer)
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b", "a", "b"}));
}

TEST(Engine, ATimerDiesWithItsComponent) {
    Sandbox w([](Scene& s) { s.create("ticker").add<Ticker>(); });
    Ticker* t = w.scene().find<Ticker>();
    w.scene().destroy(t->object());
    w.engine.step();
    EXPECT_EQ(w.scene().timers().size(), 0u);
    for (int i = 0; i < 300; ++i) w.engine.step();  // would touch the freed ticker
}

TEST(Engine, AContactIsReportedOnceWhenItBegins) {
    Sandbox w([](Scene& s) {
        GameObject& wall = s.create("wall").setPosition({0, 7, 0});
        wall.add<Collider>().box(24, 1);
        wall.add<Probe>().label = "wall";
        s.create("balloon").setPosition({0, 0, 0}).add<Collider>().circle(0.5f);
    });
    GameObject* balloon = w.scene().findByName("balloon");
    journal.clear();
    w.engine.step();
    EXPECT_TRUE(journal.empty());
    balloon->setPosition(0, 6.4f);  // touches the wall's lower edge at 6.5
    w.engine.step();
    w.engine.step();
    balloon->setPosition(0, 6.8f);
    w.engine.step();
    EXPECT_EQ(journal, std::vector<std::string>{"wall: contact balloon"});
    balloon->setPosition(0, 0);
    w.engine.step();
    balloon->setPosition(5, 6.6f);
    w.engine.step();
    EXPECT_EQ(journal.size(), 2u) << "leaving and touching again is a new contact";
}

TEST(Engine, OnlyPairsWithAHandlerAreTold) {
    Sandbox w([](Scene& s) {
        for (const char* name : {"b1", "b2"}) s.create(name).add<Collider>().circle(1);
        GameObject& sensor = s.create("sensor").setPosition({0.5f, 0, 0});
        sensor.add<Collider>().circle(1);
        sensor.add<Probe>().label = "sensor";
    });
    journal.clear();
    w.engine.step();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"sensor: contact b1", "sensor: contact b2"}));
}

TEST(Engine, ATapHitsTheTopmostColliderAndTheInterfaceFirst) {
    Sandbox w([](Scene& s) {
        for (auto [name, z] : {std::pair{"back", 1.0f}, {"front", -1.0f}, {"middle", 0.0f}}) {
            GameObject& o = s.create(name).setPosition({0, 0, z});
            o.add<Collider>().circle(1);
            o.add<Tappable>().label = name;
        }
        GameObject& far = s.create("far").setPosition({6, 0, 0});
        far.add<Collider>().circle(1);
        far.add<Tappable>().label = "far";
        probe(s, "pinged");
        GameObject& button = s.create("Pause");
        auto& layout = button.add<Layout>();
        layout.centre = camera::worldToCanvas({6, 0});
        layout.size = {100, 100};
        button.add<Button>().onClick = {"Probe.Ping"};
    });
    journal.clear();
    w.engine.tapWorld({0.2f, 0.2f});
    w.engine.step();
    EXPECT_EQ(journal, std::vector<std::string>{"front: tap"});
    journal.clear();
    w.engine.tapWorld({6, 0});
    w.engine.step();
    EXPECT_EQ(journal, std::vector<std::string>{"pinged: ping"})
        << "the button takes the tap, not far";
    EXPECT_EQ(w.engine.selected(), w.scene().findByName("Pause"));
    journal.clear();
    w.engine.tapWorld({9, 5});
    w.engine.step();
    EXPECT_TRUE(journal.empty());
}

TEST(Engine, AnImageStopsTapsUnlessItLetsThemThrough) {
    // The sky behind the field lets taps through; a panel over it does not.
    for (bool blocks : {false, true}) {
        Sandbox w([blocks](Scene& s) {
            GameObject& balloon = s.create("balloon");
            balloon.add<Collider>().circle(1);
            balloon.add<Tappable>().label = "balloon";
            GameObject& backdrop = s.create("backdrop");
            auto& layout = backdrop.add<Layout>();
            layout.centre = camera::worldToCanvas({0, 0});
            layout.size = {camera::kCanvasWidth, camera::kCanvasHeight};
            backdrop.add<Image>().blocksTaps = blocks;
        });
        w.engine.tapWorld({0, 0});
        w.engine.step();
        EXPECT_EQ(journal,
                  blocks ? std::vector<std::string>{} : std::vector<std::string>{"balloon: tap"})
            << (blocks ? "a blocking image" : "a see-through image");
    }
}

// A finger is larger than a small button: with a touch size, a press beside a button that
// meets nothing else, of the interface or of the field, reaches the nearest button it lies
// within that size of. A balloon under the finger is popped, however near a button.
TEST(Engine, ATouchSizeWidensSmallButtonsForPressesThatMeetNothingElse) {
    struct Case {
        float touchSize;
        Vec2 press;           // canvas units; the buttons are 100 x 100 at x 500 and 660, y 500
        const char* reached;  // "balloon": it is popped (it sits at x 500, y 640, radius 30)
    };
    const Case cases[] = {
        {0, {500, 500}, "left"},       // on the button itself
        {0, {565, 500}, ""},           // beside it, without a touch size
        {160, {565, 500}, "left"},     // beside it, within the touch size
        {160, {600, 500}, "right"},    // between both, nearer the right one
        {160, {500, 581}, ""},         // beyond half the touch size below it
        {160, {500, 575}, "left"},     // within it below
        {160, {745, 500}, "panel"},    // on the panel, which takes the press
        {300, {745, 500}, "panel"},    // the panel still wins, though the right is near
        {300, {500, 640}, "balloon"},  // on the balloon, well within the touch size
        {300, {500, 600}, "left"},     // beside the balloon, within the touch size
    };
    for (const Case& c : cases) {
        Sandbox w([](Scene& s) {
            probe(s, "pinged");
            for (auto [name, x] : {std::pair{"left", 500.0f}, {"right", 660.0f}}) {
                GameObject& button = s.create(name);
                auto& layout = button.add<Layout>();
                layout.centre = {x, 500};
                layout.size = {100, 100};
                button.add<Button>().onClick = {"Probe.Ping"};
            }
            GameObject& panel = s.create("panel");
            auto& layout = panel.add<Layout>();
            layout.centre = {790, 500};
            layout.size = {100, 300};
            panel.add<Image>();
            GameObject& balloon = s.create("balloon");
            const Vec2 at = camera::canvasToWorld({500, 640});
            balloon.setPosition(at.x, at.y);
            balloon.add<Collider>().circle(30 / camera::kPixelsPerUnit);
            balloon.add<Tappable>().label = "balloon";
        });
        journal.clear();
        w.engine.setTouchSize(c.touchSize);
        w.engine.tapCanvas(c.press);
        w.engine.step();
        const std::string reached = c.reached;
        const bool clicked = reached == "left" || reached == "right";
        if (clicked || reached.empty() || reached == "panel") {
            const GameObject* hit = w.scene().hitTestUi(c.press);
            if (!hit) hit = w.scene().buttonNear(c.press, c.touchSize);
            EXPECT_EQ(hit ? hit->name() : "", reached) << c.press.x << "," << c.press.y;
        }
        const std::vector<std::string> expected = clicked ? std::vector<std::string>{"pinged: ping"}
                                                  : reached == "balloon"
                                                      ? std::vector<std::string>{"balloon: tap"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(journal, expected) << c.press.x << "," << c.press.y;
    }
}

TEST(Engine, AnObjectNeverActivatedHasNoDestroyHandlerToRun) {
    Sandbox w([](Scene& s) {
        GameObject& spawner3 = s.create("spawner3");
        spawner3.add<Probe>().label = "spawner3";
        spawner3.setActive(false);
        probe(s, "live");
    });
    journal.clear();
    w.engine.loadScene("Second");
    w.engine.step();
    EXPECT_EQ(journal, std::vector<std::string>{"live: destroy"});
}

TEST(Engine, InputComesBeforeTimersAndUpdatesInAFrame) {
    Sandbox w([](Scene& s) {
        probe(s, "a");
        GameObject& b = s.create("b");
        b.add<Collider>().circle(1);
        b.add<Probe>().label = "b";
    });
    Probe* a = w.scene().find<Probe>();
    const int before = a->updates;
    w.engine.tapObject(w.scene().findByName("b")->id());
    w.engine.step();
    EXPECT_EQ(a->updates, before + 1);
    EXPECT_EQ(journal.back(), "b: tap");
}

TEST(Engine, BindingsResolveThroughTheBindHook) {
    Sandbox w([](Scene& s) { probe(s, "a"); });
    journal.clear();
    EXPECT_TRUE(w.engine.runBinding("Probe.Ping"));
    EXPECT_EQ(journal, std::vector<std::string>{"a: ping"});
    for (const char* bad : {"Probe.Nope", "Nobody.Ping", "Probe.Ping 3", "ProbePing", ""}) {
        EXPECT_FALSE(w.engine.runBinding(bad)) << bad;
    }
    const ClassInfo& info = classOf<Probe>();
    Component& c = *w.scene().find<Probe>();
    EXPECT_EQ(info.field("label")->set(c, "renamed"), std::nullopt);
    EXPECT_EQ(info.field("label")->dump(c), "renamed");
    EXPECT_NE(info.field("target")->set(c, "x"), std::nullopt) << "references are the scene's";
    EXPECT_EQ(info.field("target")->dump(c), nullptr);
    EXPECT_TRUE(info.hasTap && info.hasContact && info.hasUpdate);
    EXPECT_FALSE(classOf<Keeper>().hasUpdate);
}

TEST(Engine, EventsDescribeWhatTheyHappenedToAndLastOneFrame) {
    Sandbox w([](Scene& s) {
        GameObject& balloon = s.create("balloon").setPosition({2, -3, 0});
        balloon.setScale({2, 1, 1});
        auto& sprite = balloon.add<SpriteRenderer>();
        sprite.sprite = {"balloon_red"};
        sprite.size = {1.5f, 1.9f};
        balloon.add<Poppable>();
        s.create("unseen").setPosition({-1, 4, 0}).add<Poppable>();
    });
    EXPECT_TRUE(w.engine.events().empty());
    const std::uint64_t balloon = w.scene().findByName("balloon")->id();
    const std::uint64_t unseen = w.scene().findByName("unseen")->id();
    w.engine.tapObject(balloon);
    w.engine.tapObject(unseen);
    w.engine.step();
    const auto events = w.engine.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Popped);
    EXPECT_EQ(events[0].object, balloon);
    EXPECT_EQ(events[0].at.x, 2);
    EXPECT_EQ(events[0].at.y, -3);
    EXPECT_EQ(events[0].sprite.id, "balloon_red");
    EXPECT_EQ(events[0].size.x, 3) << "drawn at its object's scale";
    EXPECT_EQ(events[0].size.y, 1.9f);
    EXPECT_EQ(events[1].object, unseen);
    EXPECT_TRUE(events[1].sprite.empty());
    EXPECT_EQ(events[1].at.y, 4);
    w.engine.step();
    EXPECT_TRUE(w.engine.events().empty()) << "a frame's events go when the next one steps";
}

TEST(Engine, ApplicationEventsReachEveryLiveHandlerWithTheNextFramesInput) {
    Sandbox w([](Scene& s) {
        probe(s, "first");
        probe(s, "hidden").object().setActive(false);
        s.createTemplate("template").add<Probe>().label = "template";
        probe(s, "second");
        probe(s, "leaving");
    });
    w.scene().destroy(*w.scene().findByName("leaving"));
    journal.clear();
    w.engine.applicationEvent(AppEvent::FocusLost);
    w.engine.applicationEvent(AppEvent::Back);
    EXPECT_TRUE(journal.empty()) << "nothing before the frame runs";
    w.engine.step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first: focus lost", "second: focus lost", "first: back",
                                        "second: back", "leaving: destroy"}));
    EXPECT_TRUE(classOf<Probe>().hasAppEvent);
    EXPECT_FALSE(classOf<Keeper>().hasAppEvent);
}

// Enough objects come and go that the scene sweeps its lists and gives their places again.
TEST(Engine, AReferenceToAGoneObjectReadsNullAfterANewOneTakesItsPlace) {
    Sandbox w([](Scene& s) {
        GameObject& t = s.createTemplate("balloon");
        t.add<Collider>().circle(0.5f);
        s.create("spawner").add<Probe>().target = &t;
    });
    Scene& s = w.scene();
    GameObject& balloon = *s.find<Probe>()->target.get();
    std::vector<Ref<GameObject>> gone;
    std::vector<std::uint64_t> goneIds;
    for (int i = 0; i < 200; ++i) {
        GameObject* o = s.instantiate(balloon, {0, 0, 0});
        gone.emplace_back(o);
        goneIds.push_back(o->id());
        s.destroy(*o);
    }
    w.engine.step();
    std::vector<Ref<GameObject>> fresh;
    for (int i = 0; i < 200; ++i) fresh.emplace_back(s.instantiate(balloon, {1, 2, 0}));
    for (std::size_t i = 0; i < gone.size(); ++i) {
        EXPECT_EQ(gone[i].get(), nullptr);
        EXPECT_EQ(s.object(goneIds[i]), nullptr);
    }
    for (const auto& ref : fresh) {
        ASSERT_NE(ref.get(), nullptr);
        EXPECT_EQ(ref->position().y, 2);
        EXPECT_TRUE(ref->live());
    }
    EXPECT_EQ(s.objects().size(), 201u);
}

// An object named `number` with a stepper of one kind or the other, labelled alike.
void stepper(Scene& s, int number, bool kindA) {
    const std::string label = std::to_string(number);
    GameObject& o = s.create(label);
    if (kindA) {
        o.add<StepperA>().label = label;
    } else {
        o.add<StepperB>().label = label;
    }
}

TEST(Engine, PerFrameHooksRunInCreationOrderAcrossClassesAsObjectsComeAndGo) {
    Sandbox w([](Scene& s) {
        for (int i = 0; i < 150; ++i) stepper(s, i, i % 3 != 0);
    });
    Scene& s = w.scene();
    // Most go, in a pattern that empties whole stretches of one kind and keeps others.
    for (int i = 0; i < 150; ++i) {
        if (i % 5 != 0 && i % 7 != 0) s.destroy(*s.findByName(std::to_string(i)));
    }
    w.engine.step();
    for (int i = 150; i < 160; ++i) stepper(s, i, i % 2 == 0);
    journal.clear();
    w.engine.step();
    std::vector<std::string> expected;
    for (const GameObject* o : s.objects()) expected.push_back(o->name());
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(expected.size(), 47u + 10u);
}

// Too few go for the world to sweep: the dead leave the per-frame walk as it meets them, while
// the inactive stay in it, in their place, for when they come back.
TEST(Engine, PerFrameHooksSkipTheDeadAndKeepTheInactiveBeforeAnySweep) {
    Sandbox w([](Scene& s) {
        for (int i = 0; i < 150; ++i) stepper(s, i, i % 3 != 0);
    });
    Scene& s = w.scene();
    // The i-th made, as one that is inactive is not found by name.
    const std::vector<GameObject*> made = s.objects();
    auto nth = [&](int i) { return made[static_cast<std::size_t>(i)]; };
    for (int i : {3, 4, 5, 70, 71, 149}) s.destroy(*nth(i));
    for (int i : {0, 6, 72, 148}) nth(i)->setActive(false);
    auto live = [&] {
        std::vector<std::string> names;
        for (const GameObject* o : s.objects()) {
            if (o->live()) names.push_back(o->name());
        }
        return names;
    };
    w.engine.step();
    journal.clear();
    w.engine.step();
    EXPECT_EQ(journal, live());
    EXPECT_EQ(journal.size(), 150u - 6 - 4);

    for (int i : {0, 72}) nth(i)->setActive(true);
    for (int i : {1, 2}) s.destroy(*nth(i));
    stepper(s, 150, true);
    w.engine.step();
    journal.clear();
    w.engine.step();
    EXPECT_EQ(journal, live());
    EXPECT_EQ(journal.front(), "0") << "back in its place, before those made after it";
    EXPECT_EQ(journal.size(), 150u - 8 - 2 + 1);
}

TEST(Engine, ACopyIsFoundByNameOnlyWhenItIsPartOfTheInterface) {
    GameObject* balloon = nullptr;
    GameObject* panel = nullptr;
    Sandbox w([&](Scene& s) {
        balloon = &s.createTemplate("balloon");
        balloon->add<Collider>().circle(1);
        panel = &s.createTemplate("panel");
        panel->add<Layout>();
        panel->add<Button>();
        s.create("wall");
    });
    Scene& s = w.scene();
    EXPECT_NE(s.findByName("wall"), nullptr) << "the scene's own objects are found by name";
    GameObject* b = s.instantiate(*balloon, {});
    GameObject* p = s.instantiate(*panel, {});
    EXPECT_EQ(s.findByName("balloon"), nullptr) << "a copy that is no part of the interface";
    EXPECT_EQ(s.findByName("panel"), p);
    EXPECT_EQ(s.findButton("panel"), p->get<Button>());
    EXPECT_EQ(s.object(b->id()), b) << "it is found by id all the same";
}

// Counts the scene objects it joined, through its class's enter hook.
class Entering : public Behaviour<Entering> {
public:
    static constexpr const char* kClassName = "Entering";
    static void bind(Binder<Entering>& b) {
        b.onEnter([](World& world, Entering& e) {
            ++e.entered;
            e.sameWorld = &world == &e.object().world();
        });
    }
    int entered = 0;
    bool sameWorld = false;
};

TEST(Engine, AClassEnterHookRunsForEachComponentThatJoinsTheSceneNotForTemplates) {
    GameObject* original = nullptr;
    Sandbox w([&](Scene& s) {
        original = &s.createTemplate("template");
        original->add<Entering>();
        s.create("built").add<Entering>();
    });
    Scene& s = w.scene();
    EXPECT_EQ(original->get<Entering>()->entered, 0) << "a template is no part of the scene";
    EXPECT_EQ(s.findByName("built")->get<Entering>()->entered, 1);
    const Entering& copy = *s.instantiate(*original, {})->get<Entering>();
    EXPECT_EQ(copy.entered, 1) << "a copy joins once, whatever the template held";
    EXPECT_TRUE(copy.sameWorld);
}

// Classes by the hundred, each with a name of its own.
template <int N>
struct NumberedName {
    static constexpr char value[] = {'N', char('0' + N / 100), char('0' + N / 10 % 10),
                                     char('0' + N % 10), 0};
};
template <int N>
class Numbered : public Behaviour<Numbered<N>> {
public:
    static constexpr const char* kClassName = NumberedName<N>::value;
    static void bind(Binder<Numbered>&) {}
};

TEST(Engine, AnyNumberOfClassesRegisterAndAreLookedUpInOneScene) {
    std::vector<Component*> added;
    Sandbox w([&](Scene& s) {
        GameObject& o = s.create("many");
        [&]<int... I>(std::integer_sequence<int, I...>) {
            (added.push_back(&o.add<Numbered<I>>()), ...);
        }
        (std::make_integer_sequence<int, kNumbered>{});
    });
    std::vector<Component*> found;
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (found.push_back(w.scene().find<Numbered<I>>()), ...);
    }
    (std::make_integer_sequence<int, kNumbered>{});
    EXPECT_EQ(found, added);
    EXPECT_EQ(w.engine.classes().byName("N299"), &classOf<Numbered<299>>());
}

// Enrolled beside the sandbox's classes, by a list of its own, so it has the id of Keeper.
class Stranger : public Behaviour<Stranger> {
public:
    static constexpr const char* kClassName = "Stranger";
    static void bind(Binder<Stranger>&) {}
};
// Named as one of the sandbox's classes.
class Twin : public Behaviour<Twin> {
public:
    static constexpr const char* kClassName = "Probe";
    static void bind(Binder<Twin>&) {}
};
using StrangerClasses = ClassList<EngineClasses, Stranger>;
using TwinClasses = ClassList<SandboxClasses, Twin>;

}  // namespace

template <class T>
requires StrangerClasses::holds<T>
struct EnrolledIn<T> : StrangerClasses {
};
template <class T>
requires TwinClasses::holds<T>
struct EnrolledIn<T> : TwinClasses {
};

namespace {

TEST(Engine, AClassOutsideTheScenesClassesIsRefusedRatherThanTakenForAnother) {
    static_assert(idOf<Stranger>() == idOf<Keeper>());
    Sandbox w([](Scene& s) { s.create("keeper").add<Keeper>(); });
    Scene& s = w.scene();
    EXPECT_THROW(s.create("stranger").add<Stranger>(), std::logic_error);
    GameObject& keeper = *s.findByName("keeper");
    EXPECT_EQ(s.find<Keeper>(), keeper.get<Keeper>());
    EXPECT_EQ(keeper.get<Stranger>(), nullptr)
        << "a Keeper is no Stranger, though they share an id";
    EXPECT_EQ(s.findByName("stranger")->get<Stranger>(), nullptr);

    Headless plain(SceneRegistry().add("Plain", 0, [](Scene&) {}));
    plain.open("Plain");
    EXPECT_THROW(plain.scene().create("probe").add<Probe>(), std::logic_error)
        << "a registry holds the engine's classes alone until it is given others";
    EXPECT_NO_THROW(plain.scene().create("label").add<Label>());
}

TEST(Engine, ClassesEnrollOnTheListTheirsSitsOnAndUnderNamesOfTheirOwn) {
    EXPECT_THROW(Classes(TwinClasses{}), std::logic_error) << "two classes named Probe";
    EXPECT_THROW(Classes(engineClasses(), TwinClasses{}), std::logic_error)
        << "its list sits on the sandbox's, not the engine's";
    const Classes strangers(engineClasses(), StrangerClasses{});
    EXPECT_EQ(strangers.byName("Stranger"), &classOf<Stranger>());
    EXPECT_EQ(strangers.byName("Collider"), &classOf<Collider>());
    EXPECT_EQ(strangers.byName("Keeper"), nullptr);
}

TEST(Engine, ContactsAndTapsFollowTheCollidersThatStayWhenManyGo) {
    Sandbox w([](Scene& s) {
        for (int i = 0; i < 120; ++i) {
            GameObject& b = s.create("b" + std::to_string(i));
            b.setPosition(-15 + 0.25f * static_cast<float>(i), 0);
            b.add<Collider>().circle(0.1f);
            b.add<Tappable>().label = b.name();
        }
        // Made last, so that its collider's place moves when the arrays close up behind the gone.
        GameObject& sensor = s.create("sensor").setPosition({0, 5, 0});
        sensor.add<Collider>().box(40, 1);
        sensor.add<Probe>().label = "sensor";
    });
    Scene& s = w.scene();
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        const std::string name = "b" + std::to_string(i);
        if (i % 4 == 1) {
            expected.push_back("sensor: contact " + name);
        } else {
            s.destroy(*s.findByName(name));
        }
    }
    w.engine.step();
    journal.clear();
    // Everything that is left moves up to one line, the sensor too.
    for (GameObject* o : s.objects()) o->setPosition(o->position().x, 8);
    w.engine.step();
    EXPECT_EQ(journal, expected) << "each that stayed, in the order they were made";
    journal.clear();
    s.findByName("sensor")->setActive(false);
    const float b5 = -15 + 0.25f * 5, b4 = -15 + 0.25f * 4;
    w.engine.tapWorld({b5, 8});
    w.engine.step();
    w.engine.tapWorld({b4, 8});
    w.engine.step();
    EXPECT_EQ(journal, std::vector<std::string>{"b5: tap"})
        << "a tap where a gone collider was finds nothing";
}

// Thousands of colliders: the few that reach the sensor are told, wherever they sit among the
// others, also at the ends of the runs the contact pass takes them in.
TEST(Engine, AmongThousandsOfCollidersJustThoseThatMeetTheSensorAreTold) {
    constexpr int kCount = 5003;
    Sandbox w([](Scene& s) {
        for (int i = 0; i < kCount; ++i) {
            s.create("b" + std::to_string(i))
                .setPosition(0.001f * static_cast<float>(i), 0)
                .add<Collider>()
                .circle(0.1f);
        }
        GameObject& sensor = s.create("sensor").setPosition({0, 10, 0});
        sensor.add<Collider>().box(40, 1);
        sensor.add<Probe>().label = "sensor";
    });
    w.engine.step();
    journal.clear();
    std::vector<std::string> expected;
    for (int i : {0, 3, 4, 2047, 2048, 2049, 4095, 4096, 5000, 5002}) {
        const std::string name = "b" + std::to_string(i);
        w.scene().findByName(name)->setPosition(0, 10);
        expected.push_back("sensor: contact " + name);
    }
    w.engine.step();
    EXPECT_EQ(journal, expected);
}

// Past a hundred thousand or so objects the object blocks, the components and the colliders' arrays
// come in huge pages: objects keep their places and contacts are told as with a few.
TEST(Engine, AtAScaleThatTakesHugePagesObjectsKeepTheirPlacesAndContactsAreTold) {
    constexpr int kCount = 150'000;
    Sandbox w([](Scene& s) {
        GameObject& sensor = s.create("sensor").setPosition({0, 10, 0});
        sensor.add<Collider>().box(40, 1);
        sensor.add<Probe>().label = "sensor";
        GameObject& original = s.createTemplate("b");
        original.add<Collider>().circle(0.1f);
        for (int i = 0; i < kCount; ++i) {
            s.instantiate(original,
                          {static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0});
        }
    });
    w.engine.step();
    std::vector<GameObject*> all = w.scene().objects();
    ASSERT_EQ(all.size(), std::size_t{kCount} + 1);
    for (int i = 0; i < kCount; i += 2) w.scene().destroy(*all[static_cast<std::size_t>(i) + 1]);
    w.engine.step();
    journal.clear();
    all = w.scene().objects();
    ASSERT_EQ(all.size(), std::size_t{kCount} / 2 + 1);
    for (std::size_t i = 1; i < all.size(); ++i) {
        const int made = static_cast<int>(2 * i - 1);  // the odd ones were kept
        const Vec3 at = all[i]->position();
        ASSERT_EQ(at.x, static_cast<float>(made % 1000)) << made;
        ASSERT_EQ(at.y, static_cast<float>(made / 1000)) << made;
    }
    for (std::size_t i : {std::size_t{1}, std::size_t{55'555}, all.size() - 1}) {
        all[i]->setPosition(0, 10);
    }
    w.engine.step();
    EXPECT_EQ(journal, std::vector<std::string>(3, "sensor: contact b"));
}

// A buffer of a huge page or more starts on one where the system has them, and keeps what it
// holds as it grows and shrinks.
TEST(HugePages, ABufferKeepsItsContentsAsItGrowsPastAHugePageAndShrinks) {
    huge::Vector<std::uint32_t> v;
    for (std::uint32_t i = 0; i < 1'500'000; ++i) v.push_back(i * 7);
#if defined(__linux__)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % huge::kPageBytes, 0u);
#endif
    for (std::uint32_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i * 7) << i;
    v.resize(10);
    v.shrink_to_fit();
    EXPECT_EQ(v[9], 63u);
}

// A block of eight cells, to watch the order in which cells are handed out.
struct Little {
    CellMap<8> cells{8};
};

// Takes a cell, starting a new block (kept in `blocks`) when the fill order asks for one.
FillOrder<Little>::Cell takeCell(FillOrder<Little>& order, std::deque<Little>& blocks) {
    return order.take([&]() -> Little& { return blocks.emplace_back(); });
}

TEST(Cells, ABlockIsFilledInOrderAndFilledAgainOnlyOnceHalfOfItHasGone) {
    std::deque<Little> blocks;
    FillOrder<Little> order;
    auto take = [&] {
        const auto cell = takeCell(order, blocks);
        return std::pair{cell.block == &blocks[0]   ? 'A'
                         : cell.block == &blocks[1] ? 'B'
                                                    : 'C',
                         cell.index};
    };
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(take(), std::pair('A', i));
    for (std::uint32_t i : {5u, 1u, 3u}) order.release(blocks[0], i);
    EXPECT_EQ(take(), std::pair('B', 0u)) << "five of eight still in use: A waits";
    order.release(blocks[0], 6);
    for (std::uint32_t i = 1; i < 8; ++i) EXPECT_EQ(take(), std::pair('B', i));
    for (std::uint32_t i : {1u, 3u, 5u, 6u}) {
        EXPECT_EQ(take(), std::pair('A', i)) << "from its first hole on, in the order of memory";
    }
    EXPECT_EQ(take(), std::pair('C', 0u));
    ASSERT_EQ(blocks.size(), 3u);
}

// Whatever goes and whatever stays for good, the blocks held stay within twice what was ever in
// use at once, and one more.
TEST(Cells, TheBlocksHeldStayWithinTwiceThePeakInUse) {
    for (const int keepOneIn : {0, 2, 5, 50}) {
        std::deque<Little> blocks;
        FillOrder<Little> order;
        std::vector<FillOrder<Little>::Cell> inUse;
        std::mt19937 random(7);
        std::size_t peak = 0;
        for (int step = 0; step < 20'000; ++step) {
            const bool grow = inUse.size() < 40 || random() % 2 == 0;
            if (grow) {
                inUse.push_back(takeCell(order, blocks));
            } else {
                const std::size_t at = random() % inUse.size();
                // A cell taken with a mark stays for good.
                if (keepOneIn && inUse[at].index % keepOneIn == 0 && random() % 4 == 0) continue;
                order.release(*inUse[at].block, inUse[at].index);
                inUse[at] = inUse.back();
                inUse.pop_back();
            }
            peak = std::max(peak, inUse.size());
        }
        EXPECT_LE(blocks.size(), 2 * peak / 8 + 1) << "one in " << keepOneIn << " stays";
    }
}

// Objects made after many have gone take their places, one after another in memory in the order
// they are made, as the per-frame passes meet them.
TEST(Engine, ObjectsMadeAfterManyHaveGoneLieInTheOrderTheyWereMade) {
    constexpr int kCount = 3000;
    Sandbox w([](Scene& s) {
        for (int i = 0; i < kCount; ++i) s.create("first");
    });
    Scene& s = w.scene();
    // Objects lie in blocks of 16 KiB.
    auto blockOf = [](const void* o) { return reinterpret_cast<std::uintptr_t>(o) >> 14; };
    std::vector<GameObject*> first = s.objects();
    std::set<std::uintptr_t> blocks;
    for (const GameObject* o : first) blocks.insert(blockOf(o));
    std::shuffle(first.begin(), first.end(), std::mt19937(3));
    for (std::size_t i = 0; i < first.size() * 2 / 3; ++i) s.destroy(*first[i]);
    w.step(2);
    std::vector<std::uintptr_t> made;
    for (int i = 0; i < kCount / 2; ++i) {
        const GameObject& o = s.create("second");
        made.push_back(reinterpret_cast<std::uintptr_t>(&o));
        ASSERT_TRUE(blocks.contains(blockOf(&o))) << "the gone ones' places are taken first";
    }
    std::size_t backwards = 0;
    for (std::size_t i = 1; i < made.size(); ++i) backwards += made[i] < made[i - 1];
    EXPECT_LE(backwards, blocks.size()) << "at most once for each block they go on to";
}

// A box is where its object is now, plus its offset as the object's scale stretches it, also
// after colliders without offsets have come and gone, and the arrays have closed up behind them.
TEST(Engine, EveryColliderOfAnObjectFollowsItsMovesAndScale) {
    Sandbox w([](Scene& s) {
        for (const char* name : {"gone1", "gone2", "gone3"}) {
            s.create(name).setPosition({20, -20, 0}).add<Collider>().circle(0.5f);
        }
        GameObject& two = s.create("two");
        two.add<Collider>().circle(0.5f);
        two.add<Collider>().circle(0.5f).offset(0, 3);
        // Enough bystanders that the boxes are taken four at a time.
        for (const char* name : {"plain", "b1", "b2", "b3", "b4"}) {
            s.create(name).setPosition({20, -20, 0}).add<Collider>().circle(0.5f);
        }
        GameObject& sensor = s.create("sensor").setPosition({0, 10, 0});
        sensor.add<Collider>().box(40, 1);
        sensor.add<Probe>().label = "sensor";
    });
    GameObject& two = *w.scene().findByName("two");
    for (const char* name : {"gone1", "plain", "gone2", "gone3"}) {
        w.scene().destroy(*w.scene().findByName(name));
    }
    w.engine.step();
    const std::vector<std::string> told{"sensor: contact two"};
    struct Case {
        Vec3 position;
        Vec3 scale;
        bool touching;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, false},
        {{0, 6.2f, 0}, {1, 1, 1}, true},  // the second circle reaches the sensor's edge
        {{0, 5.5f, 0}, {1, 1, 1}, false},
        {{0, 3.6f, 0}, {2, 2, 1}, true},  // twice as far up, twice as large: 3.6 + 6 + 1
        {{0, 3.4f, 0}, {1, 1, 1}, false},
        {{0, 9.8f, 0}, {1, 1, 1}, true},  // the first one, the second past the sensor
    };
    for (const Case& c : cases) {
        journal.clear();
        two.setPosition(c.position).setScale(c.scale);
        w.engine.step();
        EXPECT_EQ(journal, c.touching ? told : std::vector<std::string>{})
            << "at " << c.position.y << ", scale " << c.scale.x;
    }
}

class Marker : public Behaviour<Marker> {
public:
    static constexpr const char* kClassName = "Marker";
    static void bind(Binder<Marker>&) {}
};

// The scene keeps its answers to lookups up to date as things change, rather than looking again:
// played against a plain search of every marker in the order they were added, through objects
// made, copied, given a second marker, switched off and on with their children, destroyed
// and swept away.
TEST(Engine, ALookupFindsTheFirstLiveComponentWhateverHappenedSince) {
    GameObject* original = nullptr;
    Sandbox w([&](Scene& s) {
        original = &s.createTemplate("template");
        original->add<Marker>();
    });
    Scene& s = w.scene();
    struct Added {
        Marker* marker;
        Ref<GameObject> object;
    };
    std::vector<Added> added;  // in the order the scene registered them
    std::vector<Ref<GameObject>> objects;
    Random pick(3);
    auto anyObject = [&]() -> GameObject* {
        if (objects.empty()) return nullptr;
        return objects[static_cast<std::size_t>(pick.range(0, static_cast<int>(objects.size())))]
            .get();
    };
    auto expected = [&]() -> Marker* {
        for (const Added& a : added) {
            if (GameObject* o = a.object.get(); o && o->live()) return a.marker;
        }
        return nullptr;
    };
    for (int step = 0; step < 4000; ++step) {
        GameObject* target = anyObject();
        switch (pick.range(0, 8)) {
            case 0:
            case 1: {  // a new object, now and then a child
                GameObject* parent =
                    target && !target->dying() && pick.range(0, 3) == 0 ? target : nullptr;
                GameObject& o = s.create("o", parent);
                added.push_back({&o.add<Marker>(), &o});
                objects.push_back(&o);
                break;
            }
            case 2: {  // a copy of the template
                GameObject* o = s.instantiate(*original, {});
                added.push_back({o->get<Marker>(), o});
                objects.push_back(o);
                break;
            }
            case 3:  // an older object gets another, which comes after every one before it
                if (target && !target->dying()) added.push_back({&target->add<Marker>(), target});
                break;
            case 4:
                if (target) target->setActive(!target->activeSelf());
                break;
            case 5:  // one switched off comes back, often before the answer
                for (const Ref<GameObject>& ref : objects) {
                    if (GameObject* o = ref.get(); o && !o->activeSelf() && pick.range(0, 2) == 0) {
                        o->setActive(true);
                        break;
                    }
                }
                break;
            case 6:
                if (target) s.destroy(*target);
                break;
            default:
                w.engine.step();
                break;
        }
        ASSERT_EQ(s.find<Marker>(), expected()) << "step " << step;
    }
}

// A still screen's front end sleeps for as long as the game waits on time alone.
TEST(Engine, TheRestIsTheSoonestWaitOfTheFrameLastStepped) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        std::optional<double> rest;  // at the scene's second frame, at 2/60 s
    };
    const double now = 2.0 / 60;
    const Case cases[] = {
        {"nothing waits", [](Scene&) {}, std::nullopt},
        {"a timer's next tick", [](Scene& s) { s.create("t").add<Ticker>().interval = 2; },
         1.0 / 60 + 2 - now},
        {"a held timer waits on nothing",
         [](Scene& s) {
             static const bool held = false;
             s.create("t").add<Ticker>().counts = &held;
         },
         std::nullopt},
        {"the sooner of two waits",
         [](Scene& s) {
             s.create("a").add<Waiter>().at = 5;
             s.create("b").add<Waiter>().at = 3;
         },
         3 - now},
        {"a wait already over is due at once",
         [](Scene& s) { s.create("a").add<Waiter>().at = -1; }, 0},
        {"a wait for no number is no wait",
         [](Scene& s) { s.create("a").add<Waiter>().at = std::nan(""); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox w(c.build);
        w.step();
        const auto rest = w.engine.restFor();
        ASSERT_EQ(rest.has_value(), c.rest.has_value());
        if (rest) EXPECT_NEAR(*rest, *c.rest, 1e-9);
    }

    Sandbox w([](Scene& s) { s.create("a").add<Waiter>().at = 4; });
    w.scene().find<Waiter>()->waits = false;
    w.step();
    EXPECT_FALSE(w.engine.restFor()) << "a wait is said again at every frame it lasts";
    w.engine.queue().post([] {});
    EXPECT_EQ(w.engine.restFor(), 0.0) << "work for the next frame";
}

}  // namespace
}  // namespace skypop
