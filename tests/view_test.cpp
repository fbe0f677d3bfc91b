// What every front end shows, as the presentation lists it: the order of a frame's draw list,
// what is left out of it (only what cannot be seen), buttons held down, the bursts fed by the
// engine's events, the adverts with the boxes where they take presses, and the way from a
// window pixel to the canvas and the world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/Scenes.hpp"
#include "view/Letterbox.hpp"
#include "view/Presentation.hpp"
#include "view/SceneView.hpp"

namespace skypop {
namespace {

class Goes;
class Ear;
// The classes of the stage's scene.
using StageClasses = ClassList<EngineClasses, Goes, Ear>;

}  // namespace

template <class T>
requires StageClasses::holds<T>
struct EnrolledIn<T> : StageClasses {
};

namespace {

std::vector<std::string> heard;  // what the scene's Ear was told, in order

// Tapped, it goes the way its `kind` says and tells the front ends so.
class Goes : public Behaviour<Goes> {
public:
    static constexpr const char* kClassName = "Goes";
    static void bind(Binder<Goes>&) {}
    EventKind kind = EventKind::Popped;
    void onTap() override {
        postEvent(kind, object());
        destroy(object());
    }
};

// Hears the application events and the clicks of the buttons bound to it.
class Ear : public Behaviour<Ear> {
public:
    static constexpr const char* kClassName = "Ear";
    static void bind(Binder<Ear>& b) { b.method("Click", &Ear::Click); }
    void onApplicationEvent(AppEvent event) override {
        heard.push_back(event == AppEvent::Back ? "back" : "focus");
    }
    void Click() { heard.push_back("click"); }
};

GameObject& worldSprite(Scene& s, std::string name, std::string sprite, Vec3 at, int order = 0) {
    GameObject& o = s.create(std::move(name)).setPosition(at);
    kit::sprite(o, std::move(sprite), {1.5f, 1.9f}, 0.75f);
    o.get<SpriteRenderer>()->order = order;
    return o;
}

// One of each kind of thing a frame shows, in a scene of its own.
void buildStage(Scene& s) {
    s.create("Ear").add<Ear>();
    kit::backdrop(s, "Sky", "sky");
    worldSprite(s, "near", "balloon_red", {0, 0, 0});
    worldSprite(s, "effect", "bomb_effect", {0, 0, 0}, 1);
    worldSprite(s, "far", "balloon_blue", {4, 0, 5});
    worldSprite(s, "below the field", "balloon_green", {0, -10, 0});
    worldSprite(s, "on the edge", "balloon_yellow", {0, -7.2f, 0});
    worldSprite(s, "hidden", "balloon_purple", {2, 2, 0}).setActive(false);
    GameObject& panel = kit::panel(s, "Panel", {{400, 300}, {400, 200}}, "panel");
    kit::label(s, "Title", "Hello", {{400, 260}, {380, 60}}, 40, &panel);
    kit::label(s, "Unsaid", "Nothing", {{400, 330}, {380, 60}}, 40, &panel).drawn = false;
    Button& go = kit::button(s, "Go", "button", {{1200, 800}, {300, 120}}, {"Ear.Click"});
    kit::label(s, "Go text", "Go", {{1200, 796}, {300, 120}}, 52, &go.object());
    kit::button(s, "Star", "star_lit", {{1600, 800}, {200, 200}}, {"Ear.Click"});
    GameObject& closed = kit::panel(s, "Closed", {{960, 540}, {600, 400}}, "panel", false);
    kit::button(s, "Inside closed", "button", {{960, 540}, {200, 100}}, {}, &closed);
    kit::panel(s, "Veil", {{300, 900}, {400, 80}}, "").get<Image>()->tint = {0, 0, 0, 100};
}

struct Stage : Headless {
    explicit Stage(EngineOptions options = {})
        : Headless(SceneRegistry().classes(Classes(StageClasses{})).add("Stage", 0, buildStage), {},
                   options) {
        heard.clear();
        open("Stage");
    }
    const DrawList& frame() {
        view.observe(engine);
        return view.frame(engine);
    }
    // Each item as a word: a sprite's id, "fill", or the text shown.
    std::vector<std::string> words() {
        std::vector<std::string> out;
        for (const DrawItem& item : frame().items()) out.push_back(word(item));
        return out;
    }
    static std::string word(const DrawItem& item) {
        switch (item.kind) {
            case DrawItem::Kind::Sprite:
                return std::string(item.sprite.id);
            case DrawItem::Kind::Fill:
                return "fill";
            case DrawItem::Kind::Text:
                return "\"" + std::string(item.text) + "\"";
        }
        return {};
    }
    const DrawItem* find(const std::string& w) {
        const auto& items = frame().items();
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const DrawItem& item) { return word(item) == w; });
        return it == items.end() ? nullptr : &*it;
    }
    Vec2 centreOf(const std::string& name) {
        const auto at = scene_view::place(*scene().findByName(name));
        return {at->rect.x + at->rect.w / 2, at->rect.y + at->rect.h / 2};
    }
    void tap(const std::string& name, EventKind kind) {
        GameObject& o = *scene().findByName(name);
        o.add<Goes>().kind = kind;
        engine.tapObject(o.id());
        step();
    }

    Presentation view;
};

void expectRect(const CanvasRect& r, CanvasRect want) {
    EXPECT_FLOAT_EQ(r.x, want.x);
    EXPECT_FLOAT_EQ(r.y, want.y);
    EXPECT_FLOAT_EQ(r.w, want.w);
    EXPECT_FLOAT_EQ(r.h, want.h);
}

TEST(DrawList, FieldThenWorldByOrderAndDepthThenInterfaceInCreationOrder) {
    Stage s;
    EXPECT_EQ(s.words(), (std::vector<std::string>{
                             "sky", "balloon_blue", "balloon_red", "balloon_yellow", "bomb_effect",
                             "panel", "\"Hello\"", "button", "\"Go\"", "star_lit", "fill"}))
        << "the canvas colour is hidden under the sky";
    const auto& items = s.frame().items();
    expectRect(items.front().rect, CanvasRect::canvas());
    // A balloon 1.5 x 1.9 units at the origin: 120 x 152 canvas units at the canvas's centre.
    expectRect(s.find("balloon_red")->rect, {900, 464, 120, 152});
    const DrawItem& title = *s.find("\"Hello\"");
    expectRect(title.rect, {210, 230, 380, 60});
    EXPECT_EQ(title.style.size, 40);
    EXPECT_TRUE(title.style.bold);
    EXPECT_EQ(items.back().colour, (Rgba{0, 0, 0, 100})) << "an image without art is a fill";
}

TEST(DrawList, CullingLeavesOutOnlyWhatCannotBeSeen) {
    Stage s;
    Random spread(11);
    std::vector<std::pair<std::string, bool>> placed;  // name, seen
    for (int i = 0; i < 300; ++i) {
        const Vec3 at{spread.range(-16.0f, 16.0f), spread.range(-10.0f, 10.0f), 0};
        const std::string name = "sprite " + std::to_string(i);
        worldSprite(s.scene(), name, "coin", at);
        // Seen when its 1.5 x 1.9 box reaches into the 24 x 13.5 units the canvas shows.
        const bool seen = std::abs(at.x) < camera::kWorldHalfWidth + 0.75f &&
                          std::abs(at.y) < camera::kWorldHalfHeight + 0.95f;
        placed.emplace_back(name, seen);
    }
    const auto& items = s.frame().items();
    const auto coins = std::count_if(items.begin(), items.end(),
                                     [](const DrawItem& item) { return item.sprite.id == "coin"; });
    const auto seen =
        std::count_if(placed.begin(), placed.end(), [](const auto& p) { return p.second; });
    ASSERT_GT(seen, 50);
    ASSERT_LT(seen, 300);
    EXPECT_EQ(coins, seen);
    for (const DrawItem& item : items) {
        EXPECT_TRUE(item.rect.overlaps(CanvasRect::canvas())) << Stage::word(item);
    }
    // Wholly transparent, it is not drawn either.
    s.scene().findByName("near")->get<SpriteRenderer>()->tint.a = 0;
    EXPECT_EQ(s.find("balloon_red"), nullptr);
}

// What an opaque item drawn later hides whole is left out; what shows past its edge, or lies
// under something that lets the picture through, stays.
TEST(DrawList, WhatAnOpaqueItemHidesWholeIsLeftOut) {
    struct Case {
        const char* cover;
        void (*add)(Scene&);
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"an opaque panel over the canvas",
         [](Scene& s) { kit::panel(s, "Screen", kit::kCanvas, "menu_sky"); },
         {"menu_sky"}},
        {"an opaque fill over the left half",
         [](Scene& s) {
             kit::panel(s, "Left", {{480, 540}, {960, 1080}}, "").get<Image>()->tint = {1, 2, 3,
                                                                                        255};
         },
         // The balloons at the middle reach past the half; the panel, its title and the veil
         // do not.
         {"sky", "balloon_blue", "balloon_red", "balloon_yellow", "bomb_effect", "button", "\"Go\"",
          "star_lit", "fill"}},
        {"a panel faded a little",
         [](Scene& s) {
             kit::panel(s, "Faded", kit::kCanvas, "menu_sky").get<Image>()->tint.a = 254;
         },
         {"sky", "balloon_blue", "balloon_red", "balloon_yellow", "bomb_effect", "panel",
          "\"Hello\"", "button", "\"Go\"", "star_lit", "fill", "menu_sky"}},
        {"art with transparent corners",
         [](Scene& s) { kit::panel(s, "Box", kit::kCanvas, "panel"); },
         {"sky", "balloon_blue", "balloon_red", "balloon_yellow", "bomb_effect", "panel",
          "\"Hello\"", "button", "\"Go\"", "star_lit", "fill", "panel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        Stage s;
        c.add(s.scene());
        s.step();
        EXPECT_EQ(s.words(), c.words);
    }
}

// The title's opaque panel covers the level list, its buttons and their stars: none is drawn
// until Play opens the grid.
TEST(DrawList, TheTitleLeavesOutTheLevelGridUnderItsPanel) {
    Headless menu(gameScenes(), gameClips());
    menu.open("Menu");
    Presentation view;
    const auto gridPictures = [&] {
        view.observe(menu.engine);
        int n = 0;
        for (const DrawItem& item : view.frame(menu.engine).items()) {
            const std::string_view id = item.sprite.id;
            n += id.starts_with("star_") || id == "level_locked" ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(gridPictures(), 0);
    EXPECT_LT(view.frame(menu.engine).items().size(), 40u);
    menu.engine.click("Play");
    menu.step();
    EXPECT_EQ(gridPictures(), 21 * 3 + 20)
        << "a page of 21 levels, each with three stars, all but the first locked";
}

TEST(DrawList, AButtonHeldDownIsDrawnPressedUntilItIsLetGo) {
    Stage s;
    const CanvasRect go = s.find("button")->rect;
    const CanvasRect goText = s.find("\"Go\"")->rect;
    const CanvasRect star = s.find("star_lit")->rect;

    s.engine.pointerDown(s.centreOf("Go"));
    s.step();
    ASSERT_EQ(s.find("button"), nullptr);
    expectRect(s.find("button_pressed")->rect, go);
    EXPECT_FLOAT_EQ(s.find("\"Go\"")->rect.y, goText.y + go.h * 0.068f) << "the text sinks";
    s.engine.pointerUp(s.centreOf("Go"));
    s.step();
    EXPECT_NE(s.find("button"), nullptr);
    EXPECT_FLOAT_EQ(s.find("\"Go\"")->rect.y, goText.y);
    EXPECT_EQ(heard, std::vector<std::string>{"click"});

    // Other art shrinks a little and darkens.
    s.engine.pointerDown(s.centreOf("Star"));
    s.step();
    const DrawItem& pressed = *s.find("star_lit");
    EXPECT_GT(pressed.rect.x, star.x);
    EXPECT_LT(pressed.rect.w, star.w);
    EXPECT_FLOAT_EQ(pressed.rect.x + pressed.rect.w / 2, star.x + star.w / 2);
    EXPECT_LT(pressed.colour.r, 255);
    EXPECT_EQ(pressed.colour.a, 255);
}

TEST(DrawList, PopsAndClearingsInViewBurstBetweenTheWorldAndTheInterface) {
    struct Case {
        const char* name;
        EventKind kind;
        bool bursts;
    };
    for (const Case c : {Case{"near", EventKind::Popped, true},
                         {"near", EventKind::Cleared, true},
                         {"near", EventKind::Escaped, false},
                         {"below the field", EventKind::Cleared, false}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.kind)));
        Stage s;
        s.tap(c.name, c.kind);
        const std::vector<std::string> words = s.words();
        const auto ring = std::find(words.begin(), words.end(), "ring");
        ASSERT_EQ(ring != words.end(), c.bursts);
        EXPECT_EQ(s.view.bursts().active(), c.bursts ? 1u : 0u);
        s.frame();  // a second look at the same frame adds nothing
        EXPECT_EQ(s.view.bursts().active(), c.bursts ? 1u : 0u);
        if (!c.bursts) continue;
        const auto effect = std::find(words.begin(), words.end(), "bomb_effect");
        const auto panel = std::find(words.begin(), words.end(), "panel");
        EXPECT_LT(effect, ring);
        EXPECT_LT(ring, panel);
        // In the red of the balloon that went.
        const DrawItem& drawn = *s.find("ring");
        EXPECT_GT(drawn.colour.r, drawn.colour.b);
        s.step(int(PopBursts::kSeconds * 60) + 2);
        EXPECT_EQ(s.find("ring"), nullptr) << "the burst is over";
    }
}

// A front end draws a frame only when its list differs from the last one drawn: the same
// scene stepped on is not drawn again, and each change a player would see is.
TEST(RedrawCheck, AnUnchangedFrameIsNotDrawnAgainAndAChangedOneIs) {
    struct Case {
        const char* change;
        void (*apply)(Stage&);
    };
    const Case cases[] = {
        {"a balloon moves",
         [](Stage& s) {
             s.scene().findByName("near")->setPosition({0.01f, 0, 0});
         }},
        {"a balloon fades",
         [](Stage& s) { s.scene().findByName("far")->get<SpriteRenderer>()->tint.a = 200; }},
        {"a sprite changes",
         [](Stage& s) { s.scene().findByName("Star")->get<Button>()->image = {"star_unlit"}; }},
        {"a letter changes",
         [](Stage& s) { s.scene().findByName("Title")->get<Label>()->text = "Hellp"; }},
        {"a text grows",
         [](Stage& s) { s.scene().findByName("Title")->get<Label>()->fontSize = 41; }},
        {"a panel closes", [](Stage& s) { s.scene().findByName("Panel")->setActive(false); }},
        {"a panel opens",
         [](Stage& s) {
             // A closed panel is found by no lookup: by a walk over the scene.
             s.scene().forEachObject([](const GameObject& o) {
                 if (o.name() == "Closed") const_cast<GameObject&>(o).setActive(true);
             });
         }},
        {"a veil darkens",
         [](Stage& s) { s.scene().findByName("Veil")->get<Image>()->tint.a = 101; }},
        {"a button is held", [](Stage& s) { s.engine.pointerDown(s.centreOf("Go")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Stage s;
        RedrawCheck redraw;
        EXPECT_TRUE(redraw.due(s.frame())) << "the first frame is drawn";
        for (int i = 0; i < 3; ++i) {
            s.step();
            EXPECT_FALSE(redraw.due(s.frame())) << "nothing changed";
        }
        c.apply(s);
        s.step();
        EXPECT_TRUE(redraw.due(s.frame()));
        s.step();
        EXPECT_FALSE(redraw.due(s.frame())) << "drawn once, the change is old";
        redraw.forget();
        EXPECT_TRUE(redraw.due(s.frame())) << "what was drawn is gone: exposed, resized";
    }
}

// The title screen waits for the player: stepped on, it has nothing new to draw.
TEST(RedrawCheck, TheIdleTitleIsDrawnOnce) {
    Headless menu(gameScenes(), gameClips());
    menu.open("Menu");
    Presentation view;
    RedrawCheck redraw;
    int drawn = 0;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        menu.step();
        view.observe(menu.engine);
        drawn += redraw.due(view.frame(menu.engine)) ? 1 : 0;
    }
    EXPECT_EQ(drawn, 1);
}

TEST(AdOverlay, ABannerTakesThePressesOnItAndNoOthers) {
    Stage s;
    auto banner = s.engine.ads().createBanner("banner", AdSize::ScreenWide, BannerPosition::Bottom);
    banner->load({});
    s.engine.ads().fill("banner");
    banner->show();
    const DrawList& list = s.frame();
    ASSERT_EQ(list.hitBoxes().size(), 1u);
    expectRect(list.hitBoxes()[0].rect, {0, 990, 1920, 90});  // the screen-wide strip
    EXPECT_EQ(list.hitBoxes()[0].action, HitBox::Action::Absorb);

    // A button under the banner does not hear a press on it, one beside it does.
    s.scene().findByName("Go")->get<Layout>()->centre = {960, 1000};
    const auto press = [&s](Vec2 p) {
        s.view.press(s.engine, p);
        s.view.release(s.engine, p);
        s.step();
    };
    press({960, 1000});
    EXPECT_TRUE(heard.empty());
    press(s.centreOf("Star"));
    EXPECT_EQ(heard, std::vector<std::string>{"click"});
    banner->destroy();
    press({960, 1000});
    EXPECT_EQ(heard, (std::vector<std::string>{"click", "click"})) << "the banner has gone";
}

TEST(AdOverlay, AFullScreenAdvertTakesEveryPressAndClosesByItsCloseBox) {
    Stage s;
    auto advert = s.engine.ads().createInterstitial("inter");
    advert->load({});
    s.engine.ads().fill("interstitial");
    advert->show();
    const DrawList& list = s.frame();
    ASSERT_EQ(list.hitBoxes().size(), 2u);
    const HitBox close = list.hitBoxes()[0];
    EXPECT_EQ(close.action, HitBox::Action::CloseAdvert);
    EXPECT_EQ(list.hitBoxes()[1].action, HitBox::Action::Absorb);
    expectRect(list.hitBoxes()[1].rect, CanvasRect::canvas());
    EXPECT_EQ(s.words().back(), "\"X\"") << "the advert is drawn over everything";

    // A press on the button behind it goes nowhere, and the advert stays.
    s.view.press(s.engine, s.centreOf("Go"));
    s.view.release(s.engine, s.centreOf("Go"));
    s.step();
    // No click: only the focus the advert took from the game.
    EXPECT_EQ(heard, std::vector<std::string>{"focus"});
    EXPECT_EQ(s.engine.ads().onScreen(), AdKind::Interstitial);
    // Its close box closes it; the release that follows is the advert's too.
    const Vec2 x{close.rect.x + close.rect.w / 2, close.rect.y + close.rect.h / 2};
    s.view.press(s.engine, x);
    EXPECT_EQ(s.engine.ads().onScreen(), std::nullopt);
    s.view.release(s.engine, x);
    s.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"focus", "focus"})) << "the focus came back";
    EXPECT_TRUE(s.frame().hitBoxes().empty());
}

TEST(AdOverlay, BackClosesTheAdvertOnScreenElseReachesTheScene) {
    Stage s;
    s.engine.ads().rewardedVideo().load({}, "video");
    s.engine.ads().fill("rewarded");
    s.engine.ads().rewardedVideo().show();
    ASSERT_EQ(s.engine.ads().onScreen(), AdKind::Rewarded);
    s.view.back(s.engine);
    s.step();
    EXPECT_EQ(s.engine.ads().onScreen(), std::nullopt);
    EXPECT_TRUE(heard.empty());
    s.view.back(s.engine);
    s.step();
    EXPECT_EQ(heard, std::vector<std::string>{"back"});
}

TEST(AdOverlay, AVideoWatchedToTheEndPaysOnceAndOnlyInAutoMode) {
    for (const AdMode mode : {AdMode::Manual, AdMode::Auto}) {
        SCOPED_TRACE(mode == AdMode::Auto ? "auto" : "manual");
        EngineOptions options;
        options.ads = mode;
        Stage s(options);
        RewardedVideo& video = s.engine.ads().rewardedVideo();
        int paid = 0;
        video.onRewarded([&paid](const std::string&, double) { ++paid; });
        video.load({}, "video");
        s.engine.ads().fill("rewarded");
        video.show();
        ASSERT_EQ(s.engine.ads().onScreen(), AdKind::Rewarded);
        s.frame();
        EXPECT_NE(s.find("\"Reward in 5\""), nullptr);
        for (int frame = 0; frame < 4 * 60; ++frame) {
            s.step();
            s.frame();
        }
        EXPECT_NE(s.find("\"Reward in 1\""), nullptr);
        for (int frame = 0; frame < 2 * 60; ++frame) {
            s.step();
            s.frame();
        }
        EXPECT_NE(s.find("\"Reward earned!\""), nullptr);
        EXPECT_EQ(paid, mode == AdMode::Auto ? 1 : 0);
    }
}

TEST(Letterbox, WindowPixelsMapToTheCanvasAndTheWorld) {
    struct Case {
        int width, height;
        float scale, left, top;
    };
    for (const Case c : {Case{1280, 720, 2.0f / 3, 0, 0},
                         Case{1000, 1000, 1000.0f / 1920, 0, (1000 - 1080 * 1000.0f / 1920) / 2},
                         Case{3000, 1080, 1, 540, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Letterbox box = Letterbox::fit(c.width, c.height);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_NEAR(box.left, c.left, 1e-3);
        EXPECT_NEAR(box.top, c.top, 1e-3);
        const Vec2 middle = box.toCanvas(c.width / 2.0f, c.height / 2.0f);
        EXPECT_FLOAT_EQ(middle.x, 960);
        EXPECT_FLOAT_EQ(middle.y, 540);
        const Vec2 topRight = box.toWorld(c.left + 1920 * c.scale, c.top);
        EXPECT_NEAR(topRight.x, camera::kWorldHalfWidth, 1e-3);
        EXPECT_NEAR(topRight.y, camera::kWorldHalfHeight, 1e-3);
        const PixelRect canvas = box.canvas();
        EXPECT_NEAR(canvas.x, c.left, 1e-3);
        EXPECT_FLOAT_EQ(canvas.w, 1920 * c.scale);
    }
}

TEST(Presentation, APressOnTheBarsOutsideTheCanvasReachesNothing) {
    Stage s;
    // A balloon on the top edge: a press just above the canvas would be within its reach.
    GameObject& balloon =
        s.scene().findByName("near")->setPosition({0, camera::kWorldHalfHeight, 0});
    balloon.add<Goes>();
    const Vec2 at = camera::worldToCanvas({0, camera::kWorldHalfHeight});
    for (const Vec2 p : {Vec2{at.x, at.y - 5}, at}) {
        s.view.press(s.engine, p);
        s.view.release(s.engine, p);
        s.step();
    }
    ASSERT_EQ(s.engine.events().size(), 1u) << "only the press on the canvas popped it";
    EXPECT_EQ(s.scene().findByName("near"), nullptr);
}

// A store kept in memory that says whatever the test tells it about saving.
class StoreThatSays final : public PrefStore {
public:
    SavingStatus status;
    SavingStatus savingStatus() const override { return status; }

protected:
    bool persist(const std::map<std::string, PrefValue>&) override { return true; }
};

// While progress is not saved, a notice says why for as long as it lasts: along the bottom
// edge, above a banner there, under a full-screen advert; it takes no presses.
TEST(Presentation, WhileProgressIsNotSavedANoticeSaysWhy) {
    const SceneRegistry scenes =
        SceneRegistry().classes(Classes(StageClasses{})).add("Stage", 0, buildStage);
    const ClipBank clips;
    RecordingAudioDevice audio(clips);
    StoreThatSays store;
    Engine engine(scenes, store, audio);
    engine.loadScene("Stage");
    engine.step();
    Presentation view;
    const std::string said = "Progress is not being saved: another copy of the game has it open";
    const auto notice = [&]() -> std::optional<std::pair<std::size_t, DrawItem>> {
        const auto& items = view.frame(engine).items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == DrawItem::Kind::Text && items[i].text == said) {
                return std::pair{i, items[i]};
            }
        }
        return std::nullopt;
    };
    EXPECT_FALSE(notice());

    store.status = {false, "another copy of the game has it open"};
    const auto shown = notice();
    ASSERT_TRUE(shown);
    const CanvasRect at = shown->second.rect;
    EXPECT_GT(at.y + at.h, camera::kCanvasHeight - 40);
    EXPECT_LE(at.y + at.h, camera::kCanvasHeight);
    EXPECT_GE(shown->second.style.size, 11 * camera::kCanvasHeight / 293) << "read on a phone";
    EXPECT_LT(at.x + at.w, 620) << "clear of the title's buttons and the power-ups";
    EXPECT_TRUE(view.frame(engine).hitBoxes().empty());

    auto banner = engine.ads().createBanner("banner", AdSize::ScreenWide, BannerPosition::Bottom);
    banner->load({});
    engine.ads().fill("banner");
    banner->show();
    const auto aboveBanner = notice();
    ASSERT_TRUE(aboveBanner);
    EXPECT_LE(aboveBanner->second.rect.y + aboveBanner->second.rect.h, 990);
    EXPECT_LT(aboveBanner->first, view.frame(engine).items().size() - 1) << "adverts come after";

    store.status = {};
    EXPECT_FALSE(notice()) << "saving again, the notice goes";
}

}  // namespace
}  // namespace skypop
