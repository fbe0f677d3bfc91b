// A game that answers: each press that changes nothing of the game says why, on screen, and
// the looks that tell beforehand whether a press can do anything; pays floating up where they
// are earned; the pause, the goal, the stars, a new best and the earn mark as the player sees
// them; and text large enough to read on a phone held across. Checked on the frame's draw
// list, as every front end shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "endless/BestTimeNotice.hpp"
#include "endless/FinishWallEndless.hpp"
#include "level/FinishWall.hpp"
#include "level/RunFlag.hpp"
#include "menus/DropDown.hpp"
#include "menus/LevelGoal.hpp"
#include "menus/MenuAnswers.hpp"
#include "menus/MenuManager.hpp"
#include "menus/PauseScreen.hpp"
#include "menus/StarReveal.hpp"
#include "progress/SaveLoad.hpp"
#include "scenes/MenuScene.hpp"
#include "view/Letterbox.hpp"
#include "view/Presentation.hpp"
#include "view/SceneView.hpp"

namespace skypop {
namespace {

// The smallest text a phone held across (Pixel 5: 802 x 293 CSS px) may show, in canvas
// units: 11 CSS px on the 293 that show the canvas's 1080.
constexpr float kPhoneHeight = 293;
constexpr float kSmallestText = 11 * camera::kCanvasHeight / kPhoneHeight;

// The texts a frame draws.
std::vector<std::string> textsOf(const DrawList& list) {
    std::vector<std::string> texts;
    for (const DrawItem& item : list.items()) {
        if (item.kind == DrawItem::Kind::Text) texts.emplace_back(item.text);
    }
    return texts;
}

bool shows(const DrawList& list, const std::string& text) {
    const auto texts = textsOf(list);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The text drawn for a label object: the last drawn at its place, over any below it.
const DrawItem* textOn(const DrawList& list, const GameObject& label) {
    const auto at = scene_view::place(label);
    const DrawItem* found = nullptr;
    for (const DrawItem& item : list.items()) {
        if (item.kind == DrawItem::Kind::Text && at && item.rect.x == at->rect.x &&
            item.rect.y == at->rect.y && item.text == label.get<Label>()->text) {
            found = &item;
        }
    }
    return found;
}

const DrawItem* textItem(const DrawList& list, const std::string& text) {
    for (const DrawItem& item : list.items()) {
        if (item.kind == DrawItem::Kind::Text && item.text == text) return &item;
    }
    return nullptr;
}

// The game's scenes with the presentation every front end draws from.
struct Shown : SceneFixture {
    explicit Shown(std::int32_t coins = 0) : SceneFixture(gameScenes(), EngineOptions{.seed = 7}) {
        prefs.setInt("Coin", coins);
        prefs.setText("On", "Off");
        prefs.setInt("MaxLevel", 1);
        prefs.setInt("CurrentLevel", 1);
    }
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            step();
            view.observe(engine);
        }
    }
    void press(const std::string& button) {
        engine.click(button);
        run();
    }
    const DrawList& frame() { return view.frame(engine); }
    // The first balloon that `fits`, waiting up to ten seconds for one.
    GameObject* awaitBalloon(const std::function<bool(const GameObject&)>& fits) {
        for (int i = 0; i < 600; ++i) {
            run();
            for (GameObject* o : scene().findWithTag("Enemy")) {
                if (fits(*o)) return o;
            }
        }
        return nullptr;
    }
    GameObject* awaitBalloon() {
        return awaitBalloon([](const GameObject&) { return true; });
    }
    Presentation view;
};

// --- Every press gets an answer.

struct PressCase {
    const char* name;
    std::function<void(Shown&)> setUp;  // the store, and the way to the button
    const char* press;
    const char* answer;  // the line shown after the press
    const char* other;   // another press, after which the answer is gone
};

const PressCase kPresses[] = {
    {"a purchase short of coins", [](Shown& s) { s.press("Shop"); }, "Bomb x5",
     "You need 850 more coins", "Shop back"},
    {"a thunder one coin short",
     [](Shown& s) {
         s.prefs.setInt("Coin", 399);
         s.press("Shop");
         s.press("Shop next");
     },
     "Thunder x1", "You need 1 more coin", "Shop previous"},
    {"a video without a credit",
     [](Shown& s) {
         s.press("Inventory");
         s.press("Inventory next");
     },
     "btnreklam", "No credit: pop balloons in the levels to find one", "Inventory back"},
    {"a video with a credit, still loading",
     [](Shown& s) {
         s.prefs.setInt("Rewarded", 2);
         s.press("Inventory");
         s.press("Inventory next");
     },
     "btnreklam", "The video is still loading: try again soon", "Inventory previous"},
    {"a video with a credit, none to be had",
     [](Shown& s) {
         s.prefs.setInt("Rewarded", 2);
         s.press("Inventory");
         s.press("Inventory next");
         s.engine.ads().fail("rewarded", "no fill");
         s.run();
     },
     "btnreklam", "No video right now: try again later", "Inventory back"},
    {"a locked level", [](Shown& s) { s.press("Play"); }, "5", "Win level 4 to unlock level 5",
     "Levels next"},
    {"a locked level on the third page",
     [](Shown& s) {
         s.press("Play");
         s.press("Levels next");
         s.press("Levels next");
     },
     "63", "Win level 62 to unlock level 63", "Levels back"},
};

TEST(Answers, EachPressThatChangesNothingSaysWhyUntilTheNextPress) {
    for (const PressCase& c : kPresses) {
        SCOPED_TRACE(c.name);
        Shown s(150);
        s.open("Menu");
        s.run();
        c.setUp(s);
        const auto stored = s.prefs.getInt("Coin");
        EXPECT_FALSE(shows(s.frame(), c.answer));
        s.press(c.press);
        EXPECT_TRUE(shows(s.frame(), c.answer));
        EXPECT_EQ(s.prefs.getInt("Coin"), stored);
        EXPECT_EQ(s.scene().name(), "Menu");
        // The answer stays while the player reads it, and goes with the next press.
        s.run(60);
        EXPECT_TRUE(shows(s.frame(), c.answer));
        s.press(c.press);
        s.press(c.other);
        EXPECT_FALSE(shows(s.frame(), c.answer));
    }
}

TEST(Answers, AnAnswerGoesByItselfAfterAFewSeconds) {
    Shown s;
    s.open("Menu");
    s.press("Shop");
    s.press("Bomb x1");
    EXPECT_TRUE(shows(s.frame(), "You need 200 more coins"));
    s.run(int(MenuAnswers::kAnswerSeconds * 60) + 1);
    EXPECT_FALSE(shows(s.frame(), "You need 200 more coins"));
}

TEST(Answers, APurchaseWithinReachOrAnUnlockedLevelSaysNothing) {
    Shown s(1000);
    s.open("Menu");
    s.press("Shop");
    s.press("Bomb x5");
    EXPECT_EQ(s.prefs.getInt("Coin"), 0);
    EXPECT_FALSE(s.named("Answer").activeSelf());
    s.press("Shop back");
    s.press("Play");
    s.press("1");
    EXPECT_EQ(s.scene().name(), "Game");
    EXPECT_EQ(s.prefs.getInt("CurrentLevel"), 1);
}

// Offers the balance cannot pay for are grey with a pale red price, and turn orange again
// as soon as the balance reaches them.
TEST(Answers, OffersOutOfReachLookIt) {
    Shown s(1000);
    s.open("Menu");
    s.press("Shop");
    auto look = [&s](const char* offer) { return s.named(offer).get<Button>()->image.id; };
    EXPECT_EQ(look("Bomb x1"), "button");
    EXPECT_EQ(look("Bomb x5"), "button");
    EXPECT_EQ(look("Bomb x10"), "button_off");
    EXPECT_EQ(look("Thunder x10"), "button_off");
    const DrawItem* price = textItem(s.frame(), "1600");
    ASSERT_NE(price, nullptr);
    EXPECT_NE(price->style.colour, textItem(s.frame(), "200")->style.colour);
    s.press("Bomb x5");  // spends all 1000
    EXPECT_EQ(look("Bomb x1"), "button_off");
    s.prefs.setInt("Coin", 1600);
    s.run();
    EXPECT_EQ(look("Bomb x10"), "button");
}

// The arrow that would turn past either end of a list is drawn faded and takes no press.
TEST(Answers, PageArrowsAtTheEndsOfAListLookDisabled) {
    struct List {
        const char* open;
        const char* previous;
        const char* next;
        int pages;
    };
    for (const List& list : {List{"Play", "Levels previous", "Levels next", 3},
                             List{"Shop", "Shop previous", "Shop next", 2},
                             List{"Inventory", "Inventory previous", "Inventory next", 2}}) {
        SCOPED_TRACE(list.open);
        Shown s;
        s.open("Menu");
        s.press(list.open);
        auto enabled = [&s](const char* arrow) {
            return s.named(arrow).get<Button>()->interactable;
        };
        auto alpha = [&s](const char* arrow) {
            const DrawItem* text = textOn(s.frame(), s.named(std::string(arrow) + " text"));
            return text ? int(text->style.colour.a) : -1;
        };
        EXPECT_FALSE(enabled(list.previous));
        EXPECT_TRUE(enabled(list.next));
        const int full = alpha(list.next);
        EXPECT_GT(full, 200);
        EXPECT_LT(alpha(list.previous), full);
        EXPECT_GE(alpha(list.previous), 0);
        for (int page = 2; page <= list.pages; ++page) s.press(list.next);
        EXPECT_TRUE(enabled(list.previous));
        EXPECT_FALSE(enabled(list.next));
        EXPECT_EQ(alpha(list.previous), full);
        EXPECT_LT(alpha(list.next), full);
    }
}

TEST(Answers, HowToPlayOpensFromTheTitleScreen) {
    Shown s;
    s.open("Menu");
    s.press("Help");
    EXPECT_TRUE(s.named("PnlSetting").activeInHierarchy());
    EXPECT_TRUE(s.the<DropDown>().isOpen);
    s.run(30);
    EXPECT_TRUE(shows(s.frame(), "Tap the balloons before they fly out at the top."));
}

// --- The rewarded page speaks plainly; the SDK's lines stay in their label, not drawn.

TEST(Answers, TheVideoPageSaysInPlainWordsWhatTheVideoDoesAndWhatItPaid) {
    Shown s;
    s.prefs.setInt("Rewarded", 1);
    s.open("Menu");
    s.press("Inventory");
    s.press("Inventory next");
    EXPECT_TRUE(shows(s.frame(), "Loading a video\u2026"));
    s.engine.ads().fill("rewarded");
    s.run();
    EXPECT_TRUE(shows(s.frame(), "Video ready"));
    const Label& sdk = *s.named("log").get<Label>();
    EXPECT_EQ(sdk.text, "HandleRewardBasedVideoLoaded event received");
    EXPECT_FALSE(shows(s.frame(), sdk.text));

    s.press("btnreklam");
    s.engine.ads().reward("coins", 10);
    s.run();
    s.engine.ads().close();
    s.run();
    const std::int32_t paid = s.prefs.getInt("Coin");
    ASSERT_GE(paid, 5);
    ASSERT_LE(paid, 49);
    EXPECT_TRUE(shows(s.frame(), "You earned " + std::to_string(paid) + " coins"));
    EXPECT_EQ(s.named("txtEarnMoney").get<Label>()->text, "Earn money : " + std::to_string(paid));
    s.engine.ads().fail("rewarded", "no fill");
    s.run();
    EXPECT_TRUE(shows(s.frame(), "No video right now"));
}

TEST(Answers, TheEndlessPanelShowsTheBestTime) {
    for (const auto& [minutes, seconds, line] :
         {std::tuple{0, 0, "No best time yet"}, std::tuple{2, 5, "Your best time: 2:05"},
          std::tuple{12, 40, "Your best time: 12:40"}}) {
        Shown s;
        s.prefs.setInt("minutes", minutes);
        s.prefs.setInt("seconds", seconds);
        s.open("Menu");
        s.press("Endless");
        EXPECT_TRUE(shows(s.frame(), line)) << line;
    }
}

// --- Pays are seen.

TEST(Answers, APayFloatsUpFromWhereItWasEarnedAndALossUnderTheCounter) {
    Shown s(100);
    s.open("Game");
    s.run();
    GameObject* balloon =
        s.awaitBalloon([](const GameObject& o) { return std::fabs(o.position().y) < 3; });
    ASSERT_NE(balloon, nullptr);
    const Vec2 at = camera::worldToCanvas({balloon->position().x, balloon->position().y});
    s.engine.tapObject(balloon->id());
    s.run();
    ASSERT_EQ(s.prefs.getInt("Coin"), 105);  // level 1 is the highest unlocked: a pop pays
    const DrawItem* pay = textItem(s.frame(), "+5");
    ASSERT_NE(pay, nullptr);
    EXPECT_LT(std::fabs(pay->rect.x + pay->rect.w / 2 - at.x), 5);
    EXPECT_LT(std::fabs(pay->rect.y + pay->rect.h / 2 - at.y), 40);
    s.run(30);
    const DrawItem* risen = textItem(s.frame(), "+5");
    ASSERT_NE(risen, nullptr);
    EXPECT_LT(risen->rect.y, pay->rect.y);
    s.run(60);
    EXPECT_EQ(textItem(s.frame(), "+5"), nullptr);

    s.the<SaveLoad>().Miles5Coin();  // the escape penalty, as the wall charges it
    s.run();
    const DrawItem* loss = textItem(s.frame(), "-10");
    ASSERT_NE(loss, nullptr);
    EXPECT_LT(loss->rect.x, 600);  // by the counter in the top left
    EXPECT_LT(loss->rect.y, 400);
}

TEST(Answers, TheEndlessEarnMarkRidesOnItsBalloon) {
    Shown s;
    s.open("Endless-Scene");
    // An empty store: every frame passes the best-time test and marks a balloon.
    GameObject* marked = s.awaitBalloon([](const GameObject& o) {
        const auto* c = o.get<BallonControl4Endless>();
        return c && c->Earncoin;
    });
    ASSERT_NE(marked, nullptr);
    // Up into view, where the mark can be seen.
    for (int i = 0; i < 600 && marked->position().y < -4; ++i) s.run();
    const Vec2 balloon = camera::worldToCanvas({marked->position().x, marked->position().y});
    bool onIt = false;
    for (const DrawItem& item : s.frame().items()) {
        if (item.kind != DrawItem::Kind::Sprite || item.sprite.id != "coin") continue;
        const Vec2 c{item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
        onIt = onIt || std::hypot(c.x - balloon.x, c.y - balloon.y) < 40;
    }
    EXPECT_TRUE(onIt);
}

TEST(Answers, ANewEndlessBestIsAnnouncedOnceAndTheBadgeKeepsItsStoredText) {
    Shown s;
    s.prefs.setInt("minutes", 0);
    s.prefs.setInt("seconds", 3);
    s.open("Endless-Scene");
    s.run(60 * 3);
    EXPECT_FALSE(shows(s.frame(), "New best time!"));
    s.run(60 * 2);
    EXPECT_TRUE(shows(s.frame(), "New best time!"));
    EXPECT_EQ(s.named("textBestTime").get<Label>()->text, "0:3");
    s.run(int(BestTimeNotice::kSeconds * 60) + 1);
    EXPECT_FALSE(shows(s.frame(), "New best time!"));

    Shown first;  // no best to beat: no news
    first.open("Endless-Scene");
    first.run(60 * 5);
    EXPECT_FALSE(first.the<BestTimeNotice>().announced);
}

// --- The result is readable.

TEST(Answers, ThePauseSaysSoWithAResumeAndWhyWhenTheGamePausedItself) {
    struct Case {
        const char* name;
        std::function<void(Shown&)> act;
        const char* reason;  // nullptr: no pause screen
    };
    const Case cases[] = {
        {"the player pauses", [](Shown& s) { s.press("Pause"); }, "The balloons wait for you"},
        {"focus goes",
         [](Shown& s) {
             s.engine.applicationEvent(AppEvent::FocusLost);
             s.run();
         },
         "Paused while you were away"},
        {"the quit question", [](Shown& s) { s.press("Quit"); }, nullptr},
        {"play runs", [](Shown&) {}, nullptr},
    };
    for (const char* scene : {"Game", "Endless-Scene"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scene) + ": " + c.name);
            Shown s;
            s.open(scene);
            s.run(10);
            c.act(s);
            s.run();
            EXPECT_EQ(shows(s.frame(), "Paused"), c.reason != nullptr);
            if (!c.reason) continue;
            EXPECT_TRUE(shows(s.frame(), c.reason));
            EXPECT_TRUE(shows(s.frame(), "Resume"));
            s.press("Resume");
            EXPECT_TRUE(playRuns(s.scene()));
            EXPECT_FALSE(shows(s.frame(), "Paused"));
        }
    }
}

// The timed interstitial takes the run's focus: under it, the pause already says why.
TEST(Answers, AGamePausedForAnAdvertSaysSo) {
    Shown s;
    s.open("Endless-Scene");
    s.engine.ads().fill("all");
    s.run(60 * 181);
    ASSERT_EQ(s.engine.ads().onScreen(), AdKind::Interstitial);
    ASSERT_FALSE(playRuns(s.scene()));
    EXPECT_TRUE(s.the<PauseScreen>().pausedItself);
    EXPECT_EQ(s.named("Paused reason").get<Label>()->text, "Paused for the advert");
}

TEST(Answers, TheOutcomePanelsCoverNothingOfTheAttemptLine) {
    Shown s;
    s.open("Game");
    s.run();
    const auto progress = scene_view::place(s.named("Progress"));
    ASSERT_TRUE(progress);
    for (const char* panel : {"Pnlvictorius box", "Pnlgameover box"}) {
        const auto box = scene_view::place(s.named(panel));
        ASSERT_TRUE(box) << panel;
        EXPECT_GT(box->rect.y, progress->rect.y + progress->rect.h) << panel;
    }
    s.the<FinishWall>().count = 9;
    GameObject* balloon = s.awaitBalloon();
    ASSERT_NE(balloon, nullptr);
    balloon->setPosition(balloon->position().x, 8.0f);  // onto the top wall
    s.run(2);
    ASSERT_TRUE(s.named("Pnlgameover").activeSelf());
    // The line is drawn after the panel's veil, so it reads over it.
    const auto& items = s.frame().items();
    const auto line = std::find_if(items.begin(), items.end(), [](const DrawItem& i) {
        return i.kind == DrawItem::Kind::Text && i.text.rfind("Pops ", 0) == 0;
    });
    const auto veil = std::find_if(items.begin(), items.end(), [](const DrawItem& i) {
        return i.kind == DrawItem::Kind::Fill && i.rect.w == camera::kCanvasWidth &&
               i.colour.a < 255;
    });
    ASSERT_NE(line, items.end());
    ASSERT_NE(veil, items.end());
    EXPECT_GT(line - items.begin(), veil - items.begin());
}

TEST(Answers, TheStarsAreRevealedOneByOne) {
    for (int i = 0; i < 3; ++i) {
        const double turn = StarReveal::kFirstDelay + StarReveal::kBetween * i;
        EXPECT_EQ(StarReveal::scaleAt(i, turn), 0) << i;
        EXPECT_GT(StarReveal::scaleAt(i, turn + StarReveal::kGrow * 0.7), 1) << i;  // a bounce
        EXPECT_EQ(StarReveal::scaleAt(i, turn + StarReveal::kGrow), 1) << i;
        if (i > 0) {
            EXPECT_EQ(StarReveal::scaleAt(i, turn - StarReveal::kBetween + 0.2), 0);
        }
    }
    Shown s;
    s.open("Game");
    s.run();
    s.the<FinishWall>().clickCount = 9;
    GameObject* balloon = s.awaitBalloon();
    ASSERT_NE(balloon, nullptr);
    s.engine.tapObject(balloon->id());
    s.run();
    ASSERT_TRUE(s.named("Pnlvictorius").activeSelf());
    auto drawnStars = [&s] {
        int n = 0;
        for (const DrawItem& item : s.frame().items()) {
            n += item.kind == DrawItem::Kind::Sprite && item.sprite.id.rfind("star_", 0) == 0 &&
                 item.rect.w > 100;
        }
        return n;
    };
    std::vector<int> seen{drawnStars()};
    for (int frame = 0; frame < 120; ++frame) {
        s.run();
        if (drawnStars() != seen.back()) seen.push_back(drawnStars());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

// --- The first minute.

TEST(Answers, ALevelOpensWithItsGoalInOneLine) {
    Shown s;
    s.open("Game");
    s.run();
    const std::string goal = "Pop 10 balloons before 10 get away";
    EXPECT_TRUE(shows(s.frame(), goal));
    // A pause hides it and takes none of its time.
    s.run(60);
    s.press("Pause");
    EXPECT_FALSE(shows(s.frame(), goal));
    s.run(600);
    s.press("Resume");
    EXPECT_TRUE(shows(s.frame(), goal));
    s.run(int((LevelGoal::kSeconds - 1) * 60) - 5);
    EXPECT_TRUE(shows(s.frame(), goal));
    s.run(10);
    EXPECT_FALSE(shows(s.frame(), goal));
}

// --- Layout.

// Every text of every panel, page and advert, all shown at once, is at least 11 CSS px on a
// phone held across.
TEST(Answers, NoTextIsSmallerThanAPhoneCanShow) {
    for (const char* scene : {"Menu", "Game", "Endless-Scene"}) {
        SCOPED_TRACE(scene);
        Shown s;
        s.open(scene);
        s.run();
        for (GameObject* o : s.scene().objects()) o->setActive(true);
        if (DropDown* d = s.scene().find<DropDown>()) d->isOpen = true;
        for (Label* l : [&s] {
                 std::vector<Label*> all;
                 for (GameObject* o : s.scene().objects()) {
                     if (Label* l = o->get<Label>()) all.push_back(l);
                 }
                 return all;
             }()) {
            if (l->text.empty()) l->text = "Text";
        }
        s.engine.ads().fill("all");
        s.run(30);
        // The frame leaves out what an opaque panel hides: every label is also looked at in
        // the interface's own items, the adverts' texts in the frame's.
        DrawList everyLabel;
        scene_view::addInterface(s.scene(), everyLabel);
        int texts = 0;
        for (const DrawList* list : {static_cast<const DrawList*>(&everyLabel), &s.frame()}) {
            for (const DrawItem& item : list->items()) {
                if (item.kind != DrawItem::Kind::Text) continue;
                EXPECT_GE(item.style.size, kSmallestText) << item.text;
                ++texts;
            }
        }
        EXPECT_GT(texts, 10);
    }
}

TEST(Answers, TheAdvertsTextIsLargeEnoughAndItsCloseTakesAFingerBesideIt) {
    Shown s;
    s.open("Endless-Scene");
    s.engine.ads().fill("all");
    s.run(60 * 181);  // the timed interstitial
    ASSERT_EQ(s.engine.ads().onScreen(), AdKind::Interstitial);
    const DrawList& list = s.frame();
    for (const DrawItem& item : list.items()) {
        if (item.kind == DrawItem::Kind::Text)
            EXPECT_GE(item.style.size, kSmallestText) << item.text;
    }
    const auto close = std::find_if(list.hitBoxes().begin(), list.hitBoxes().end(), [](auto& b) {
        return b.action == HitBox::Action::CloseAdvert;
    });
    ASSERT_NE(close, list.hitBoxes().end());
    const Letterbox phone = Letterbox::fit(802, int(kPhoneHeight));
    const PixelRect reach = phone.toPixels(close->rect);
    EXPECT_GE(std::min(reach.w, reach.h), 48);
    // A press 20 CSS px from the X's middle, every way, closes the advert.
    const Vec2 middle{reach.x + reach.w / 2, reach.y + reach.h / 2};
    for (const Vec2 off : {Vec2{20, 0}, Vec2{-20, 0}, Vec2{0, 20}, Vec2{0, -20}, Vec2{14, 14}}) {
        Shown again;
        again.open("Endless-Scene");
        again.engine.ads().fill("all");
        again.run(60 * 181);
        ASSERT_TRUE(again.engine.ads().onScreen());
        const Vec2 p = phone.toCanvas(middle.x + off.x, middle.y + off.y);
        again.view.press(again.engine, p);
        again.view.release(again.engine, p);
        again.run();
        EXPECT_FALSE(again.engine.ads().onScreen()) << off.x << "," << off.y;
    }
}

}  // namespace
}  // namespace skypop
