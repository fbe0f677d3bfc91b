// The browser front end's own logic, natively: the store in the browser's storage, the
// pictures the page keeps, the page's options, and the loop, presses and page events around
// a real scene, drawn on a canvas that records what it is asked to draw.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameFixture.hpp"
#include "RecordingCanvas.hpp"
#include "app/web/PictureCache.hpp"
#include "app/web/TextCache.hpp"
#include "app/web/WebFrontend.hpp"
#include "app/web/WebOptions.hpp"
#include "app/web/WebPrefStore.hpp"
#include "level/FinishWall.hpp"
#include "level/Spawner.hpp"
#include "view/PopBursts.hpp"

namespace skypop {
namespace {

// --- The store.

// localStorage as a map, which can refuse everything or run full.
class FakeStorage final : public WebStorage {
public:
    Read read(const std::string& key) override {
        if (refused) return {true, std::nullopt};
        const auto it = items.find(key);
        return {false, it == items.end() ? std::nullopt : std::optional(it->second)};
    }
    bool write(const std::string& key, const std::string& text) override {
        ++writes;
        if (refused || full) return false;
        items[key] = text;
        return true;
    }

    std::map<std::string, std::string> items;
    bool refused = false;
    bool full = false;
    int writes = 0;
};

struct StoreRun {
    FakeStorage storage;
    std::vector<std::string> told;
    std::optional<WebPrefStore> store;

    void open() {
        store.emplace(storage, [this](const std::string& m) { told.push_back(m); });
    }
    // As read back: the order of the keys is no matter.
    nlohmann::json saved() const {
        return nlohmann::json::parse(storage.items.at(WebPrefStore::kKey));
    }
};

TEST(WebPrefStore, EachCommitWritesTheWholeStoreInOneWriteAndAReloadReadsItBack) {
    StoreRun run;
    run.open();
    run.store->setInt("Coin", 25);
    run.store->setText("On", "On");
    run.store->setInt("MaxLevel", 2);
    run.store->commit();
    EXPECT_EQ(run.storage.writes, 1);
    run.store->commit();  // nothing changed: nothing written
    EXPECT_EQ(run.storage.writes, 1);
    run.store->setInt("Coin", 30);
    run.store->commit();
    EXPECT_EQ(run.storage.writes, 2);
    EXPECT_EQ(run.saved(), (nlohmann::json{{"Coin", 30}, {"On", "On"}, {"MaxLevel", 2}}));

    run.open();  // the page reloads
    EXPECT_EQ(run.store->getInt("Coin"), 30);
    EXPECT_EQ(run.store->getText("On"), "On");
    EXPECT_EQ(run.store->getInt("MaxLevel"), 2);
    EXPECT_TRUE(run.told.empty());
}

TEST(WebPrefStore, ValuesOfNoKindTheGameKnowsStayAsTheyAreUntilWritten) {
    StoreRun run;
    run.storage.items[WebPrefStore::kKey] =
        R"({"Coin": 9999999999, "Bomb": 2.5, "Thunder": true, "Rewarded": -9999999999, "On": "On"})";
    run.open();
    EXPECT_EQ(run.store->getInt("Coin"), INT32_MAX) << "a number beyond 32 bits reads clamped";
    EXPECT_EQ(run.store->getInt("Rewarded"), INT32_MIN);
    EXPECT_TRUE(run.store->has("Bomb"));
    EXPECT_EQ(run.store->getInt("Bomb"), 0);
    EXPECT_EQ(run.store->unreadable(),
              (std::set<std::string>{"Bomb", "Coin", "Rewarded", "Thunder"}));

    run.store->setText("On", "Off");
    run.store->commit();
    EXPECT_EQ(run.saved(),
              nlohmann::json::parse(R"({"Coin": 9999999999, "Bomb": 2.5, "Thunder": true,
                                          "Rewarded": -9999999999, "On": "Off"})"));
    run.store->setInt("Bomb", 3);
    run.store->commit();
    EXPECT_EQ(run.saved()["Bomb"], 3);
    EXPECT_TRUE(run.told.empty());
}

TEST(WebPrefStore, AnUnreadableTextIsKeptAsideNeverOverwrittenAndAFreshStoreBegins) {
    for (const char* text : {"{not json", "[1, 2]", "\"Coin\""}) {
        SCOPED_TRACE(text);
        StoreRun run;
        run.storage.items[WebPrefStore::kKey] = text;
        run.storage.items[std::string(WebPrefStore::kAsideKey) + ".1"] = "an older one";
        run.open();
        EXPECT_EQ(run.storage.items[std::string(WebPrefStore::kAsideKey) + ".2"], text);
        EXPECT_EQ(run.storage.items[std::string(WebPrefStore::kAsideKey) + ".1"], "an older one");
        ASSERT_EQ(run.told.size(), 1u);
        EXPECT_NE(run.told[0].find("skypop.prefs.unreadable.2"), std::string::npos);
        EXPECT_FALSE(run.store->has("Coin"));
        run.store->setInt("Coin", 5);
        run.store->commit();
        EXPECT_EQ(run.saved(), (nlohmann::json{{"Coin", 5}}));
    }
}

TEST(WebPrefStore, AnUnreadableTextWithNoRoomAsideIsLeftAloneAndNothingIsSaved) {
    StoreRun run;
    run.storage.items[WebPrefStore::kKey] = "{not json";
    run.storage.full = true;
    run.open();
    run.store->setInt("Coin", 5);
    run.store->commit();
    run.storage.full = false;
    run.store->setInt("Coin", 6);
    run.store->commit();
    EXPECT_EQ(run.storage.items[WebPrefStore::kKey], "{not json");
    EXPECT_EQ(run.store->getInt("Coin"), 6) << "the game goes on in memory";
    EXPECT_EQ(run.told.size(), 1u);
    EXPECT_FALSE(run.store->savingStatus().saving);
}

TEST(WebPrefStore, RefusedStorageIsToldOnceAndTheGameGoesOnInMemory) {
    StoreRun run;
    run.storage.refused = true;
    run.open();
    for (int coin = 1; coin <= 3; ++coin) {
        run.store->setInt("Coin", coin);
        run.store->commit();
    }
    EXPECT_EQ(run.store->getInt("Coin"), 3);
    EXPECT_FALSE(run.store->dirty());
    EXPECT_EQ(run.storage.writes, 0);
    EXPECT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.store->savingStatus(),
              (SavingStatus{false, "this browser keeps no storage for this page"}));
}

TEST(WebPrefStore, FullStorageIsToldOnceAndEveryCommitTriesAgainUntilItLands) {
    StoreRun run;
    run.storage.full = true;
    run.open();
    run.store->setInt("Coin", 1);
    run.store->commit();
    run.store->setInt("Bomb", 2);
    run.store->commit();
    run.store->commit();  // still pending: tried again
    EXPECT_EQ(run.storage.writes, 3);
    EXPECT_TRUE(run.store->dirty());
    EXPECT_EQ(run.told.size(), 1u);
    EXPECT_EQ(
        run.store->savingStatus(),
        (SavingStatus{false, "the browser's storage is full; it is saved once there is room"}));
    run.storage.full = false;
    run.store->commit();
    EXPECT_FALSE(run.store->dirty());
    EXPECT_EQ(run.store->savingStatus(), SavingStatus{});
    EXPECT_EQ(run.saved(), (nlohmann::json{{"Coin", 1}, {"Bomb", 2}}));
    EXPECT_EQ(run.told.size(), 1u);
}

// --- What the page keeps and draws.

TEST(PictureCache, SizesComeInStepsOfAboutATenthAndNeverSmallerThanAsked) {
    int last = 0;
    for (int pixels = 1; pixels <= 3000; ++pixels) {
        const int size = PictureCache::step(pixels);
        ASSERT_GE(size, pixels);
        ASSERT_GE(size, last);
        if (pixels <= 16) ASSERT_EQ(size, pixels);
        ASSERT_LE(size, pixels * 1.095 + 1) << pixels;
        last = size;
    }
    // A panel growing from 200 to 400 pixels makes eight pictures, not two hundred.
    std::set<int> sizes;
    for (int pixels = 200; pixels <= 400; ++pixels) sizes.insert(PictureCache::step(pixels));
    EXPECT_LE(sizes.size(), 9u);
}

TEST(PictureCache, APictureIsMadeOnceATintIsDrawnInAndWhatIsNotDrawnIsLetGo) {
    RecordingCanvas canvas;
    PictureCache pictures(canvas);
    // Each picture in a frame of its own, so that each is made whole at once however long a
    // slow build takes over the first.
    pictures.newFrame();
    const auto plain = pictures.get("balloon_red", 60, 80, {255, 255, 255, 255});
    EXPECT_EQ(pictures.get("balloon_red", 60, 80, {255, 255, 255, 128}), plain)
        << "the alpha is the drawing's";
    pictures.newFrame();
    const auto dark = pictures.get("balloon_red", 60, 80, {128, 128, 128, 255});
    EXPECT_NE(dark, plain);
    EXPECT_EQ(canvas.kept.size(), 2u);
    const Picture& a = canvas.kept[plain];
    const Picture& b = canvas.kept[dark];
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    const Rgba lit = a.at(a.width / 2, a.height / 2), shaded = b.at(b.width / 2, b.height / 2);
    EXPECT_NEAR(shaded.r, lit.r * 128 / 255, 1);
    EXPECT_EQ(shaded.a, lit.a);

    for (std::uint64_t frame = 0; frame <= PictureCache::kKeptFrames + 1; ++frame) {
        pictures.get("balloon_red", 60, 80, {255, 255, 255, 255});
        pictures.endFrame();
    }
    EXPECT_EQ(canvas.kept.size(), 1u) << "the dark one was not drawn for long enough";
    EXPECT_TRUE(canvas.kept.contains(plain));
}

// Pictures are found by the sprite's key, its picture size and, where the canvas does not
// tint, its tint's colour: each of them alone tells two pictures apart.
TEST(PictureCache, APictureIsFoundBySpriteSizeAndTintAndNothingElse) {
    const Rgba white{255, 255, 255, 255}, red{255, 0, 0, 255};
    struct Case {
        const char* what;
        Sprite sprite;
        int width, height;
        Rgba tint;
        bool tinting;
        bool same;
    };
    const Case cases[] = {
        {"the same sprite from another object", Sprite(std::string("balloon_red")), 60, 80, white,
         false, true},
        {"a size within the same step", "balloon_red", 61, 80, white, false, true},
        {"another sprite", "balloon_blue", 60, 80, white, false, false},
        {"another width", "balloon_red", 80, 80, white, false, false},
        {"another height", "balloon_red", 60, 60, white, false, false},
        {"the sizes swapped", "balloon_red", 80, 60, white, false, false},
        {"another tint", "balloon_red", 60, 80, red, false, false},
        {"another tint on a canvas that tints", "balloon_red", 60, 80, red, true, true},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        canvas.tinting = c.tinting;
        PictureCache pictures(canvas);
        pictures.newFrame();
        const auto first = pictures.get("balloon_red", 60, 80, white);
        pictures.newFrame();
        const auto second = pictures.get(c.sprite, c.width, c.height, c.tint);
        EXPECT_EQ(first == second, c.same) << c.what;
        EXPECT_EQ(canvas.kept.size(), c.same ? 1u : 2u) << c.what;
        if (!c.same) {
            const Picture& made = canvas.kept.at(second);
            EXPECT_EQ(made.width, PictureCache::step(c.width)) << c.what;
            EXPECT_EQ(made.height, PictureCache::step(c.height)) << c.what;
        }
    }
}

TEST(PictureCache, ALargePictureIsShownRoughlyAndMadeABandAtATimeOverTheFramesThatFollow) {
    RecordingCanvas canvas;
    PictureCache pictures(canvas);
    const int w = 1024, h = 512;  // sizes of their own step
    // The sprite is gone before its picture is finished: the cache keeps the id it draws.
    const auto rough = pictures.get(Sprite(std::string("sky")), w, h, {255, 255, 255, 255});
    ASSERT_LE(canvas.kept.at(rough).width, w / PictureCache::kRough);
    ASSERT_LE(std::int64_t(canvas.kept.at(rough).rgba.size()) / 4, PictureCache::kRoughPixels);
    EXPECT_TRUE(pictures.making());
    int frames = 0;
    for (bool done = false; !done; ++frames) {
        ASSERT_EQ(pictures.get("sky", w, h, {255, 255, 255, 255}), rough) << "until it is made";
        pictures.endFrame();
        pictures.newFrame();
        done = pictures.refine();
    }
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(pictures.making());
    const auto made = pictures.get("sky", w, h, {255, 255, 255, 255});
    EXPECT_FALSE(canvas.kept.contains(rough)) << "the rough copy is let go";
    EXPECT_EQ(canvas.kept.at(made).rgba, drawSprite("sky", w, h).rgba);

    // Small pictures are drawn whole at once, until a frame has spent its time on art.
    pictures.newFrame();
    int whole = 0;
    for (int i = 0; i < 50; ++i) {
        const auto made =
            pictures.get(Sprite("piece " + std::to_string(i)), 128, 128, {255, 255, 255, 255});
        whole += canvas.kept.at(made).width == 128 ? 1 : 0;
    }
    EXPECT_GE(whole, 1);
    EXPECT_LT(whole, 50) << "a frame spends at most its time on art";
}

TEST(TextCache, ATextIsMadeOnceWhileDrawnAnewForAnotherLookAndLetGoWhenAFrameLeavesItOut) {
    RecordingCanvas canvas;
    TextCache texts(canvas);
    const TextStyle style;
    const WebCanvas::TextPicture* first = texts.get("Level 63", style, 40, 0);
    ASSERT_NE(first, nullptr);
    const WebCanvas::Handle handle = first->handle;
    texts.endFrame();
    TextStyle faded = style;
    faded.colour.a = 90;
    EXPECT_EQ(texts.get(std::string("Level 63"), faded, 40, 0)->handle, handle)
        << "the alpha is the drawing's, and the letters are found wherever they are kept";
    EXPECT_EQ(canvas.textsMade, 1);
    texts.endFrame();

    struct Case {
        const char* what;
        std::string_view text;
        int pixels;
        float wrap;
        void (*change)(TextStyle&);
    };
    const Case cases[] = {
        {"other letters", "Level 62", 40, 0, [](TextStyle&) {}},
        {"a longer text", "Level 63 ", 40, 0, [](TextStyle&) {}},
        {"another size", "Level 63", 41, 0, [](TextStyle&) {}},
        {"wrapped", "Level 63", 40, 300, [](TextStyle&) {}},
        {"another colour", "Level 63", 40, 0, [](TextStyle& s) { s.colour.g = 200; }},
        {"aligned left", "Level 63", 40, 0, [](TextStyle& s) { s.align = Label::Align::Left; }},
        {"not bold", "Level 63", 40, 0, [](TextStyle& s) { s.bold = false; }},
        {"no shadow", "Level 63", 40, 0, [](TextStyle& s) { s.shadow = false; }},
    };
    for (const Case& c : cases) {
        TextStyle other = style;
        c.change(other);
        const int made = canvas.textsMade;
        EXPECT_EQ(texts.get("Level 63", style, 40, 0)->handle, handle) << c.what;
        EXPECT_NE(texts.get(c.text, other, c.pixels, c.wrap)->handle, handle) << c.what;
        EXPECT_EQ(canvas.textsMade, made + 1) << c.what;
        texts.endFrame();
    }
    texts.get("Level 63", style, 40, 0);
    texts.endFrame();
    EXPECT_EQ(texts.size(), 1u) << "each other look is let go in the frame after its own";
    EXPECT_EQ(canvas.keptTexts.size(), 1u);
    texts.endFrame();
    EXPECT_EQ(texts.size(), 0u);
    EXPECT_TRUE(canvas.keptTexts.empty()) << "a frame without it lets it go";

    canvas.textsLeft = 0;
    EXPECT_EQ(texts.get("Level 63", style, 40, 0), nullptr) << "the page makes no more now";
}

TEST(TextCache, ATextIsPlacedAlignedAcrossItsBoxCentredDownItOnWholePixels) {
    const WebCanvas::TextPicture made{1, 30, 10, 33, 12};
    const PixelRect box{100, 50, 61, 21};
    struct Case {
        Label::Align align;
        float x;
    };
    for (const Case c : {Case{Label::Align::Left, 100}, Case{Label::Align::Centre, 116},
                         Case{Label::Align::Right, 131}}) {
        const PixelRect at = TextCache::place(made, box, c.align);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, 56) << "55.5 rounds up, as the page rounds";
        EXPECT_EQ(at.w, 33) << "the picture is drawn at its own size, shadow and all";
        EXPECT_EQ(at.h, 12);
    }
}

// --- The page's options.

// Without a good seed=N the seed comes from the clock: two loads of the page a moment apart
// play balloons of their own.
TEST(WebOptions, TheAddressOptionsAreReadAndWhatIsNotUnderstoodIsSaid) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::uint32_t> seed;  // none: from the clock
        AdMode ads;
        bool driver;
        std::size_t problems;
    };
    const Case cases[] = {
        {{}, std::nullopt, AdMode::Auto, false, 0},
        {{"seed=7", "ads=manual", "driver"}, 7u, AdMode::Manual, true, 0},
        {{"ads=auto"}, std::nullopt, AdMode::Auto, false, 0},
        {{"seed=-1", "seed=x", "seed=4294967296", "ads=never", "driver=1", "record"},
         std::nullopt,
         AdMode::Auto,
         false,
         6},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const WebOptions o = parseWebOptions(c.arguments, problems);
        if (c.seed) {
            EXPECT_EQ(o.seed, *c.seed);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::vector<std::string> again;
            EXPECT_NE(parseWebOptions(c.arguments, again).seed, o.seed);
        }
        EXPECT_EQ(o.ads, c.ads);
        EXPECT_EQ(o.driver, c.driver);
        EXPECT_EQ(problems.size(), c.problems);
    }
}

// --- The front end around the real "Game" scene.

struct WebRun {
    WebRun() : game(gameScenes()), frontend(game.engine, canvas) {
        frontend.resize(2406, 879, 3);  // a phone held across, three pixels to a CSS pixel
        game.open("Game");
    }
    bool playing() { return game.the<Spawner>().gameState; }

    SceneFixture game;
    RecordingCanvas canvas;
    WebFrontend frontend;
};

TEST(WebFrontend, AnimationFramesStepTheGameAtItsOwnRateAtAnyDisplayRate) {
    struct Case {
        double refresh;  // animation frames a second
        int seconds;
    };
    for (const Case c : {Case{60, 2}, Case{120, 2}, Case{30, 2}, Case{144, 1}}) {
        WebRun run;
        const std::uint64_t first = run.game.engine.frameCount();
        const int animationFrames = int(c.refresh * c.seconds);
        for (int i = 0; i <= animationFrames; ++i) run.frontend.animationFrame(i / c.refresh);
        const auto stepped = run.game.engine.frameCount() - first;
        EXPECT_NEAR(double(stepped), 60.0 * c.seconds, 1) << c.refresh << " Hz";
    }
}

TEST(WebFrontend, AStallIsNotCaughtUpAndOnlySteppedFramesAreDrawnAgain) {
    WebRun run;
    run.frontend.animationFrame(0);
    EXPECT_EQ(run.canvas.frames, 1) << "a new canvas is drawn";
    run.frontend.animationFrame(0.001);
    EXPECT_EQ(run.canvas.frames, 1) << "nothing stepped, nothing drawn";
    const std::uint64_t before = run.game.engine.frameCount();
    run.frontend.animationFrame(30);  // the phone slept
    EXPECT_EQ(run.game.engine.frameCount() - before, std::uint64_t(FrameClock::kMaxCatchUp));
    EXPECT_EQ(run.canvas.frames, 2);
    EXPECT_FALSE(run.canvas.texts.empty()) << "the top bar's labels are drawn";
    EXPECT_FALSE(run.canvas.pictures.empty());
}

// The page makes only so many texts a frame: a frame that had to leave some out is drawn
// again, with nothing stepped, until every text is in.
TEST(WebFrontend, AFrameWithTextsLeftOutIsDrawnAgainUntilTheyAreIn) {
    WebRun run;
    run.canvas.textsLeft = 0;
    EXPECT_TRUE(run.frontend.animationFrame(0));
    EXPECT_TRUE(run.canvas.texts.empty());
    EXPECT_TRUE(run.frontend.animationFrame(0.001)) << "it has more to draw";
    EXPECT_EQ(run.canvas.frames, 2) << "drawn again though nothing stepped";
    run.canvas.textsLeft = 1 << 30;
    run.frontend.animationFrame(0.002);
    EXPECT_EQ(run.canvas.frames, 3);
    EXPECT_FALSE(run.canvas.texts.empty()) << "the top bar's labels are drawn";
    const int made = run.canvas.textsMade;
    run.frontend.animationFrame(0.003);
    EXPECT_EQ(run.canvas.frames, 3) << "once whole, it is not drawn again";
    run.frontend.resize(2406, 879, 3);
    EXPECT_TRUE(run.frontend.draw()) << "a resized canvas is drawn again";
    EXPECT_EQ(run.canvas.textsMade, made) << "with the texts it holds";
}

// While the screen stands still the page steps the game on a timer, seldom: the game catches up
// on every frame of such a rest, where a stall of the animation frames is not caught up.
TEST(WebFrontend, AfterARestThePageChoseTheGameKeepsItsPace) {
    WebRun run;
    run.frontend.animationFrame(0);
    auto before = run.game.engine.frameCount();
    run.frontend.restedFrame(0.5);
    EXPECT_EQ(run.game.engine.frameCount() - before, 30u);
    before = run.game.engine.frameCount();
    run.frontend.animationFrame(1.0);
    EXPECT_EQ(run.game.engine.frameCount() - before, std::uint64_t(FrameClock::kMaxCatchUp));
}

TEST(WebFrontend, AnUnchangingScreenIsNotDrawnAgainUnlessTheCanvasChanges) {
    SceneFixture game(gameScenes());
    RecordingCanvas canvas;
    WebFrontend frontend(game.engine, canvas);
    frontend.resize(2406, 879, 3);
    game.open("Menu");
    double now = 0;
    // Animation frames for `seconds`; the drawings they made.
    const auto play = [&](double seconds) {
        const int before = canvas.frames;
        for (const double end = now + seconds; now < end;) frontend.animationFrame(now += 1 / 60.0);
        return canvas.frames - before;
    };
    // Frames until one has nothing to draw and no picture left to make: the pictures are spread
    // over frames by a budget of real time, so a slower build (or a loaded machine) takes more
    // of them to finish, and may go a second without finishing one.
    const auto settle = [&] {
        for (const double end = now + 120; now < end;) {
            if (!frontend.animationFrame(now += 1 / 60.0)) return true;
        }
        return false;
    };
    EXPECT_GE(play(3), 1) << "the title is drawn (again as its rough pictures are finished)";
    ASSERT_TRUE(settle()) << "the title comes to rest once its pictures are finished";
    EXPECT_EQ(play(2), 0) << "standing still, it is not drawn again";
    EXPECT_FALSE(frontend.animationFrame(now += 1 / 60.0));
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a resized canvas", [&] { frontend.resize(2000, 900, 2.5); }},
        {"a canvas that lost its pictures", [&] { frontend.canvasLost(); }},
        {"a page back in sight", [&] { frontend.hidden(), frontend.shown(); }},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_GE(play(2), 1) << change.what << " is drawn again";
        EXPECT_TRUE(settle()) << "and then left alone: " << change.what;
        EXPECT_EQ(play(1), 0) << "and then left alone: " << change.what;
    }
}

TEST(WebFrontend, EveryButtonTakesPressesOverAFingersSizeOnThePhone) {
    WebRun run;
    const float cssPerUnit = run.frontend.letterbox().scale / run.frontend.pixelRatio();
    EXPECT_NEAR(run.game.engine.touchSize() * cssPerUnit, WebFrontend::kTouchCss, 0.01);
    // The pause button is drawn smaller than a finger; a press beside it still pauses.
    const GameObject& pause = run.game.named("Pause");
    const Layout& layout = *pause.get<Layout>();
    ASSERT_LT(layout.size.y * cssPerUnit, WebFrontend::kTouchCss);
    const Letterbox& box = run.frontend.letterbox();
    const float beside = layout.centre.y + layout.size.y / 2 + 4 / cssPerUnit;  // 4 CSS px below
    const float cssX = (box.left + layout.centre.x * box.scale) / 3;
    const float cssY = (box.top + beside * box.scale) / 3;
    ASSERT_TRUE(run.playing());
    run.frontend.pointerDown(7, cssX, cssY);
    run.frontend.pointerUp(7, cssX, cssY);
    run.game.step();
    EXPECT_FALSE(run.playing());
}

TEST(WebFrontend, TwoFingersPopTwoBalloonsInOneFrame) {
    WebRun run;
    // Two balloons in view, apart.
    std::vector<GameObject*> balloons;
    while (balloons.size() < 2 ||
           std::fabs(balloons[0]->position().x - balloons[1]->position().x) < 2) {
        run.game.step();
        balloons.clear();
        for (GameObject* o : run.game.scene().findWithTag("Enemy")) {
            if (std::fabs(o->position().y) < 5) balloons.push_back(o);
        }
    }
    const Letterbox& box = run.frontend.letterbox();
    const auto css = [&box](const GameObject& o) {
        const Vec2 at = camera::worldToCanvas({o.position().x, o.position().y});
        return Vec2{(box.left + at.x * box.scale) / 3, (box.top + at.y * box.scale) / 3};
    };
    const Vec2 a = css(*balloons[0]), b = css(*balloons[1]);
    const int popped = run.game.the<FinishWall>().clickCount;
    run.frontend.pointerDown(1, a.x, a.y);
    run.frontend.pointerDown(2, b.x, b.y);
    run.game.step();
    EXPECT_EQ(run.game.the<FinishWall>().clickCount, popped + 2);
    run.frontend.pointerUp(2, b.x, b.y);
    run.frontend.pointerUp(1, a.x, a.y);
    run.frontend.pointerUp(1, a.x, a.y);  // a release without its press is dropped
}

// A burst grows and fades over its frames from one picture of each of its parts (the flash,
// the ring, the shreds), not one for each size it passes through. Where the canvas tints as it
// draws, every colour of burst shares those pictures; elsewhere each tint has its own.
TEST(WebFrontend, ABurstIsDrawnFromOnePictureOfEachPartScaledAndFaded) {
    for (const bool tinting : {true, false}) {
        WebRun run;
        run.canvas.tinting = tinting;
        double now = 0;
        const auto play = [&](double seconds) {
            for (const double end = now + seconds; now < end;) {
                run.frontend.animationFrame(now += 1 / 60.0);
            }
        };
        // The pictures made while a balloon in view bursts and its burst plays out.
        const auto pop = [&] {
            GameObject* balloon = nullptr;
            while (!balloon) {
                play(0.1);
                for (GameObject* o : run.game.scene().findWithTag("Enemy")) {
                    const auto* sprite = o->get<SpriteRenderer>();
                    const bool plain = sprite && sprite->sprite.id.starts_with("balloon_");
                    if (plain && std::fabs(o->position().y) < 4 &&
                        std::fabs(o->position().x) < 10) {
                        balloon = o;
                    }
                }
            }
            const Letterbox& box = run.frontend.letterbox();
            const Vec2 at = camera::worldToCanvas({balloon->position().x, balloon->position().y});
            const float x = (box.left + at.x * box.scale) / 3, y = (box.top + at.y * box.scale) / 3;
            const int before = run.canvas.picturesMade;
            const int popped = run.game.the<FinishWall>().clickCount;
            run.frontend.pointerDown(1, x, y);
            run.frontend.pointerUp(1, x, y);
            play(PopBursts::kSeconds + 0.5);  // and any picture being made is finished
            EXPECT_EQ(run.game.the<FinishWall>().clickCount, popped + 1);
            return run.canvas.picturesMade - before;
        };
        play(8);  // balloons of every colour have been drawn
        // Each part at most twice (a large one is shown roughly while it is made), where
        // drawing every size it passed through would make dozens. A balloon of a new colour
        // or size may come into view meanwhile.
        const int first = pop();
        EXPECT_GE(first, 1) << "the burst was drawn";
        EXPECT_LE(first, tinting ? 7 : 9) << (tinting ? "tinting" : "not tinting");
        if (tinting) {
            EXPECT_LE(pop(), 2) << "another burst takes the same pictures";
        }
    }
}

TEST(WebFrontend, AHiddenPagePausesTheRunningLevelAtOnceAndComingBackResumesNothing) {
    WebRun run;
    ASSERT_TRUE(run.playing());
    run.frontend.hidden();
    EXPECT_FALSE(run.playing()) << "paused in a frame run at once, before the page is frozen";
    run.frontend.shown();
    for (int i = 1; i <= 10; ++i) run.frontend.animationFrame(i / 60.0);
    EXPECT_FALSE(run.playing());
}

}  // namespace
}  // namespace skypop
