// The main menu: the level grid's locks and stars from the store, its clicks, the panels and
// the paging of the three lists, the inventory counts, the shop, the sound buttons and the
// collapsible container, on the "Menu" scene itself.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "menus/DropDown.hpp"
#include "menus/LevelButton.hpp"
#include "menus/MainMenuManager.hpp"
#include "menus/Sounds.hpp"
#include "platform/Camera.hpp"
#include "progress/SaveLoad.hpp"
#include "scenes/MenuScene.hpp"

namespace skypop {
namespace {

struct MainMenu : SceneFixture {
    explicit MainMenu(EngineOptions options = {})
        : SceneFixture(SceneRegistry()
                           .classes(gameClasses())
                           .add("Menu", 0, buildMenuScene)
                           .add("Game", 1, emptyScene)
                           .add("Endless-Scene", 2, emptyScene),
                       options) {}
    // A store past its first run, with the given progress.
    MainMenu& store(std::int32_t maxLevel, const std::map<int, int>& stars = {}) {
        prefs.setInt("Coin", 0);
        prefs.setText("On", "On");
        prefs.setInt("MaxLevel", maxLevel);
        for (const auto& [level, count] : stars) prefs.setInt("img" + std::to_string(level), count);
        return *this;
    }
    MainMenu& load() {
        open("Menu");
        return *this;
    }
    MainMenuManager& menu() { return the<MainMenuManager>(); }

    bool locked(int level) {
        return named(std::to_string(level)).get<Button>()->image.id == "level_locked";
    }
    // The stars drawn for a level: lit or not, its three places in order.
    std::vector<bool> stars(int level) {
        std::vector<bool> lit;
        for (int i = 1; i <= 3; ++i) {
            const GameObject& place = named("img" + std::to_string((level - 1) * 3 + i));
            lit.push_back(place.get<SpriteRenderer>()->sprite.id == "star_lit");
        }
        return lit;
    }
    bool shown(const Ref<GameObject>& panel) { return panel.get() && panel->activeInHierarchy(); }
    // Which of the three pages of a list show, as "1", "2", "3" or "" for none.
    std::string pageShown(std::initializer_list<Ref<GameObject>> pages) {
        std::string out;
        int n = 0;
        for (const Ref<GameObject>& p : pages) {
            ++n;
            if (shown(p)) out += std::to_string(n);
        }
        return out;
    }
    std::string levelPage() { return pageShown({menu().pnlLvl1, menu().pnlLvl2, menu().pnlLvl3}); }
    std::string shopPage() { return pageShown({menu().shopPnl1, menu().shopPnl2}); }
    std::string inventoryPage() { return pageShown({menu().EnvanterPnl1, menu().EnvanterPnl2}); }
};

using Stars = std::vector<bool>;
const Stars kNone{false, false, false};

TEST(LevelGrid, LocksAndStarsComeFromTheStoreOnEveryPage) {
    struct Case {
        const char* name;
        std::int32_t maxLevel;
        std::map<int, int> stored;
        std::map<int, Stars> expected;  // levels looked at; all others show none
    };
    const Case cases[] = {
        {"MaxLevel 5 with stars",
         5,
         {{1, 3}, {3, 2}, {4, 1}},
         {{1, {true, true, true}}, {3, {true, true, false}}, {4, {true, false, false}}}},
        // Pages 2 and 3 are drawn at load, whichever page the player will open.
        {"stars on later pages",
         64,
         {{30, 2}, {63, 3}},
         {{30, {true, true, false}}, {63, {true, true, true}}}},
        // A rating above three lights the level's three places and no other level's.
        {"rating above three", 10, {{7, 5}}, {{7, {true, true, true}}, {8, kNone}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainMenu m;
        m.store(c.maxLevel, c.stored).load();
        EXPECT_EQ(m.the<LevelButton>().MaxLevel, c.maxLevel);
        for (int level = 1; level <= 63; ++level) {
            EXPECT_EQ(m.locked(level), level > c.maxLevel) << "level " << level;
            const auto it = c.expected.find(level);
            EXPECT_EQ(m.stars(level), it == c.expected.end() ? kNone : it->second)
                << "level " << level;
        }
    }
}

TEST(LevelGrid, AFirstRunUnlocksLevelOneOnly) {
    MainMenu m;
    m.load();
    EXPECT_EQ(m.prefs.getInt("MaxLevel"), 1);  // written by the wallet before the grid draws
    EXPECT_FALSE(m.locked(1));
    for (int level = 2; level <= 63; ++level) EXPECT_TRUE(m.locked(level)) << level;
    // The wallet's labels keep the scene's text, which shows the first-run values.
    const SaveLoad& wallet = m.the<SaveLoad>();
    EXPECT_EQ(wallet.Coin->text, "0");
    EXPECT_EQ(wallet.Bomb->text, "1");
    EXPECT_EQ(wallet.Thunder->text, "1");
}

TEST(LevelGrid, TheLatestWinsStarsShowAtTheNextLoad) {
    MainMenu m;
    m.store(9, {{4, 3}}).load();
    EXPECT_EQ(m.stars(4), (Stars{true, true, true}));
    m.prefs.setInt("img4", 1);  // won again, with one star
    m.load();
    EXPECT_EQ(m.stars(4), (Stars{true, false, false}));
}

// A "MaxLevel" that is missing, below 1 or not a number still leaves level 1 to play, and the
// stored value as it was.
TEST(LevelGrid, LevelOneIsPlayableWhateverMaxLevelHolds) {
    const std::vector<std::pair<const char*, std::optional<PrefValue>>> cases{
        {"absent", std::nullopt}, {"zero", 0}, {"negative", -5}, {"a text", std::string("7")}};
    for (const auto& [name, maxLevel] : cases) {
        SCOPED_TRACE(name);
        MainMenu m;
        m.prefs.setInt("Coin", 7);  // past the first run, so nothing is written
        if (maxLevel && std::holds_alternative<std::int32_t>(*maxLevel)) {
            m.prefs.setInt("MaxLevel", std::get<std::int32_t>(*maxLevel));
        } else if (maxLevel) {
            m.prefs.setText("MaxLevel", std::get<std::string>(*maxLevel));
        }
        m.load();
        EXPECT_FALSE(m.locked(1));
        for (int level = 2; level <= 63; ++level) EXPECT_TRUE(m.locked(level)) << level;
        EXPECT_EQ(m.prefs.has("MaxLevel"), maxLevel.has_value());
        if (maxLevel) {
            EXPECT_EQ(m.prefs.all().at("MaxLevel"), *maxLevel);
        }
        m.click("1");
        EXPECT_EQ(m.scene().name(), "Game");
    }
}

TEST(LevelGrid, AnUnlockedButtonStoresTheLevelAndStartsItALockedOneDoesNothing) {
    MainMenu m;
    m.store(5, {{3, 2}}).load();
    m.prefs.setInt("CurrentLevel", 1);
    m.click("6");
    EXPECT_EQ(m.scene().name(), "Menu");
    EXPECT_EQ(m.prefs.getInt("CurrentLevel"), 1);
    m.click("5");
    EXPECT_EQ(m.scene().name(), "Game");
    EXPECT_EQ(m.prefs.getInt("CurrentLevel"), 5);
}

TEST(LevelGrid, TheClickComparesWithTheCopyTakenAtTheRefresh) {
    MainMenu m;
    m.store(2).load();
    m.prefs.setInt("MaxLevel", 9);  // unlocked behind the grid's back: the copy decides
    m.click("3");
    EXPECT_EQ(m.scene().name(), "Menu");
    m.the<LevelButton>().ButtonsInstall();
    m.click("3");
    EXPECT_EQ(m.scene().name(), "Game");
}

TEST(LevelGrid, AClickWithNothingSelectedOrOnAnotherButtonDoesNothing) {
    MainMenu m;
    m.store(64).load();
    m.the<LevelButton>().OnButtonClick();  // no button clicked yet in this run
    m.step();
    EXPECT_EQ(m.scene().name(), "Menu");
    m.click("Play");  // selects a button that names no level
    m.the<LevelButton>().OnButtonClick();
    m.step();
    EXPECT_EQ(m.scene().name(), "Menu");
}

TEST(MainMenu, OnlyTheMainPanelShowsAtLoadWhileTheLevelListLiesUnderIt) {
    MainMenu m;
    m.store(5).load();
    MainMenuManager& menu = m.menu();
    EXPECT_TRUE(m.shown(menu.pnlMain));
    for (const Ref<GameObject>* p : {&menu.pnlShop, &menu.pnlEnvanter, &menu.PnlPEndless,
                                     &menu.PnlSetting, &menu.PnlGameClose}) {
        EXPECT_FALSE(m.shown(*p)) << (*p)->name();
    }
    // The level list and all its pages are active, so that the grid sees them all...
    EXPECT_TRUE(m.shown(menu.pnllevel));
    EXPECT_EQ(m.levelPage(), "123");
    // ... under a main panel that covers the whole canvas and every tap on it.
    const Layout& cover = *menu.pnlMain->get<Layout>();
    EXPECT_EQ(cover.size.x, camera::kCanvasWidth);
    EXPECT_EQ(cover.size.y, camera::kCanvasHeight);
    EXPECT_TRUE(menu.pnlMain->get<Image>()->blocksTaps);
    EXPECT_LT(menu.pnllevel->id(), menu.pnlMain->id());  // drawn first, so beneath
    const Vec2 levelOne = m.named("1").get<Layout>()->centre;
    m.engine.tapCanvas(levelOne);
    m.step();
    EXPECT_EQ(m.scene().name(), "Menu");
}

TEST(MainMenu, EachPanelOpensInPlaceOfTheMainPanelAndClosesBackToIt) {
    struct Case {
        const char* open;
        const char* close;
        Ref<GameObject> MainMenuManager::*panel;
    };
    const Case cases[] = {
        {"Play", "Levels back", &MainMenuManager::pnllevel},
        {"Shop", "Shop back", &MainMenuManager::pnlShop},
        {"Inventory", "Inventory back", &MainMenuManager::pnlEnvanter},
        {"Endless", "Endless back", &MainMenuManager::PnlPEndless},
        {"Settings", "Settings back", &MainMenuManager::PnlSetting},
        {"Quit", "Stay", &MainMenuManager::PnlGameClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        MainMenu m;
        m.store(5).load();
        m.click(c.open);
        EXPECT_FALSE(m.shown(m.menu().pnlMain));
        EXPECT_TRUE(m.shown(m.menu().*c.panel));
        m.click(c.close);
        EXPECT_TRUE(m.shown(m.menu().pnlMain));
        EXPECT_FALSE(m.shown(m.menu().*c.panel));
    }
}

TEST(MainMenu, BackClosesWhatIsOpenAndOnTheMainPanelAsksBeforeQuittingAndThenQuits) {
    struct Case {
        const char* open;  // the button that opens it
        Ref<GameObject> MainMenuManager::*panel;
    };
    const Case cases[] = {
        {"Play", &MainMenuManager::pnllevel},         {"Shop", &MainMenuManager::pnlShop},
        {"Inventory", &MainMenuManager::pnlEnvanter}, {"Endless", &MainMenuManager::PnlPEndless},
        {"Settings", &MainMenuManager::PnlSetting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        MainMenu m;
        m.store(5).load();
        m.click(c.open);
        m.tell(AppEvent::Back);
        EXPECT_TRUE(m.shown(m.menu().pnlMain));
        EXPECT_FALSE(m.shown(m.menu().*c.panel));
        EXPECT_FALSE(m.shown(m.menu().PnlGameClose));
    }
    MainMenu m;
    m.store(5).load();
    m.tell(AppEvent::FocusLost);  // nothing runs in the menu to pause
    EXPECT_TRUE(m.shown(m.menu().pnlMain));
    m.tell(AppEvent::Back);
    EXPECT_TRUE(m.shown(m.menu().PnlGameClose));
    EXPECT_FALSE(m.shown(m.menu().pnlMain));
    EXPECT_FALSE(m.engine.quitRequested());
    m.tell(AppEvent::Back);  // the question open: back leaves
    EXPECT_TRUE(m.engine.quitRequested());
}

// Back from anywhere in the menu comes to the quit question within two presses, and a back
// while it is open quits, however it was opened; Stay still closes it.
TEST(MainMenu, TheDriversBackReachesTheQuestionAndABackWhileItIsOpenQuits) {
    struct Case {
        const char* what;
        const char* before;
        int backs;  // until the game quits
    };
    const Case cases[] = {
        {"the main panel", "", 2},
        {"the shop", "click Shop\n", 3},
        {"the question asked by Quit", "click Quit\n", 1},
        {"the question closed by Stay", "click Quit\nclick Stay\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string script = std::string("load Menu\n") + c.before;
        for (int i = 0; i < c.backs; ++i) script += "app back\nframes 1\ndump\n";
        script += "dump\n";  // never reached: the game has quit
        const Driven run = drive(script);
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.printed.size(), static_cast<std::size_t>(c.backs - 1)) << "quit at the last";
        if (c.backs > 1) {
            EXPECT_TRUE(
                run.printed.back()["components"]["MainMenuManager"]["PnlGameClose"]["inHierarchy"]);
        }
    }
}

TEST(MainMenu, TheSettingsPanelHidesTheLevelListBothWays) {
    MainMenu m;
    m.store(5).load();
    m.menu().pnlSettingOn();
    EXPECT_FALSE(m.shown(m.menu().pnllevel));
    m.menu().pnllevel->setActive(true);
    m.menu().pnlSettingOff();
    EXPECT_FALSE(m.shown(m.menu().pnllevel));
    EXPECT_TRUE(m.shown(m.menu().pnlMain));
}

// Operations on the lists: open (o), close (c), next (n), previous (p); then the page shown.
TEST(MainMenu, PagingMovesOnePageAtATimeAndOnlyWhileItsListShows) {
    struct Case {
        std::string steps;
        std::string level, shop, inventory;  // pages shown after the steps ("" for none)
    };
    const Case cases[] = {
        {"o", "1", "1", "1"},     {"on", "2", "2", "2"},
        {"onn", "3", "2", "2"},   {"onnn", "3", "2", "2"},  // the last page stays
        {"onnp", "2", "1", "1"},  {"onnpp", "1", "1", "1"},
        {"op", "1", "1", "1"},  // the first page stays
        {"onc", "", "", ""},    // closed lists show nothing
        {"oncn", "", "", ""},   // and do not page while closed
        {"oncno", "1", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        struct List {
            const char *open, *close, *next, *previous;
            std::string (MainMenu::*page)();
            std::string expected;
        };
        const List lists[] = {
            {"Play", "Levels back", "Levels next", "Levels previous", &MainMenu::levelPage,
             c.level},
            {"Shop", "Shop back", "Shop next", "Shop previous", &MainMenu::shopPage, c.shop},
            {"Inventory", "Inventory back", "Inventory next", "Inventory previous",
             &MainMenu::inventoryPage, c.inventory},
        };
        for (const List& list : lists) {
            SCOPED_TRACE(list.open);
            MainMenu m;
            m.store(5).load();
            for (char step : c.steps) {
                switch (step) {
                    case 'o':
                        m.click(list.open);
                        break;
                    case 'c':
                        m.click(list.close);
                        break;
                    case 'n':
                        m.click(list.next);
                        break;
                    case 'p':
                        m.click(list.previous);
                        break;
                }
            }
            EXPECT_EQ((m.*list.page)(), list.expected);
        }
    }
}

TEST(MainMenu, TheLevelListOpensOnItsFirstPageTheOthersResetOnClosing) {
    MainMenu m;
    m.store(5).load();
    m.click("Play");
    m.click("Levels next");
    m.click("Levels back");
    m.click("Play");
    EXPECT_EQ(m.levelPage(), "1");

    // The shop and the inventory keep their page while hidden only by the paging operations:
    // a close puts the first page back for the next opening.
    for (const char* list : {"Shop", "Inventory"}) {
        SCOPED_TRACE(list);
        m.click("Levels back");
        m.click(list);
        m.click(std::string(list) + " next");
        m.click(std::string(list) + " back");
        m.click(list);
        EXPECT_EQ(list == std::string("Shop") ? m.shopPage() : m.inventoryPage(), "1");
        m.click(std::string(list) + " back");
        m.click("Play");
    }
}

TEST(Inventory, OpeningShowsTheStoredCountsAndEmptiesTheMessage) {
    MainMenu m;
    m.store(5).load();
    m.prefs.setInt("Bomb", 3);
    m.prefs.setInt("Thunder", 0);
    m.prefs.setInt("Rewarded", 2);
    m.menu().txtEarnMoney->text = "Earn money : 12";
    m.click("Inventory");
    const MainMenuManager& menu = m.menu();
    EXPECT_EQ(menu.EnvanterCountBomb->text, "3");
    EXPECT_EQ(menu.EnvanterCountThunder->text, "0");
    EXPECT_EQ(menu.EnvanterCountRewarded->text, "2");
    EXPECT_EQ(menu.EnvanterCountRewarded2->text, "2");
    EXPECT_EQ(menu.txtEarnMoney->text, "");
}

TEST(Inventory, BackFromTheVideoPageShowsTheCreditsLeft) {
    MainMenu m;
    m.store(5).load();
    m.prefs.setInt("Rewarded", 2);
    m.click("Inventory");
    m.click("Inventory next");
    m.prefs.setInt("Rewarded", 1);  // a video's reward spent a credit
    m.click("Inventory previous");
    EXPECT_EQ(m.menu().EnvanterCountRewarded->text, "1");
}

TEST(Shop, EveryRowOfThePriceListHasItsButtonShowingItsPrice) {
    struct Row {
        const char* button;
        const char* price;
        std::int32_t coins;  // exactly the price: enough
        const char* item;
        std::int32_t added;
    };
    const Row rows[] = {
        {"Bomb x1", "200", 200, "Bomb", 1},         {"Bomb x5", "1000", 1000, "Bomb", 5},
        {"Bomb x10", "1600", 1600, "Bomb", 10},     {"Thunder x1", "400", 400, "Thunder", 1},
        {"Thunder x5", "2000", 2000, "Thunder", 5}, {"Thunder x10", "3200", 3200, "Thunder", 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        MainMenu m;
        m.store(5);
        m.prefs.setInt("Coin", row.coins);
        m.prefs.setInt(row.item, 2);
        m.load();
        EXPECT_EQ(m.named(std::string(row.button) + " price").get<Label>()->text, row.price);
        m.click("Shop");
        if (std::string(row.item) == "Thunder") m.click("Shop next");
        m.click(row.button);
        EXPECT_EQ(m.prefs.getInt("Coin"), 0);
        EXPECT_EQ(m.prefs.getInt(row.item), 2 + row.added);
        // The wallet's labels show the purchase at once.
        const SaveLoad& wallet = m.the<SaveLoad>();
        EXPECT_EQ(wallet.Coin->text, "0");
        const Ref<Label>& owned = std::string(row.item) == "Bomb" ? wallet.Bomb : wallet.Thunder;
        EXPECT_EQ(owned->text, std::to_string(2 + row.added));
    }
}

TEST(Shop, APurchaseReachesTheInventoryAtItsNextOpening) {
    MainMenu m;
    m.store(5);
    m.prefs.setInt("Coin", 450);
    m.prefs.setInt("Bomb", 1);
    m.load();
    m.click("Inventory");
    EXPECT_EQ(m.menu().EnvanterCountBomb->text, "1");
    m.click("Inventory back");
    m.click("Shop");
    m.click("Bomb x1");
    m.click("Bomb x1");
    m.click("Bomb x1");  // 50 coins left: too few
    EXPECT_EQ(m.the<SaveLoad>().Coin->text, "50");
    EXPECT_EQ(m.menu().EnvanterCountBomb->text, "1");
    m.click("Shop back");
    m.click("Inventory");
    EXPECT_EQ(m.menu().EnvanterCountBomb->text, "3");
}

TEST(MainMenu, EndlessModeAndQuittingLeaveTheMenu) {
    MainMenu m;
    m.store(5).load();
    m.click("Endless");
    m.click("Endless play");
    EXPECT_EQ(m.scene().name(), "Endless-Scene");

    m.load();
    m.click("Quit");
    EXPECT_FALSE(m.engine.quitRequested());
    m.click("Quit game");
    EXPECT_TRUE(m.engine.quitRequested());
}

TEST(MainMenu, EveryButtonBindingNamesAnExistingOperation) {
    MainMenu m;
    m.store(5).load();
    int buttons = 0;
    for (GameObject* o : m.scene().objects()) {
        const Button* b = o->get<Button>();
        if (!b) continue;
        ++buttons;
        EXPECT_FALSE(b->onClick.empty()) << o->name() << " does nothing";
        for (const std::string& binding : b->onClick) {
            EXPECT_TRUE(bindingResolves(binding)) << o->name() << ": " << binding;
        }
    }
    EXPECT_GE(buttons, 63 + 6);
}

TEST(SoundButtons, SwitchTheTuneAndTheEffectsAndMarkTheChoice) {
    MainMenu m;
    m.store(5).load();
    m.engine.log().takeNew();
    AudioSource& tune = *m.the<Sounds>().bg.get();
    const MainMenuManager& menu = m.menu();
    EXPECT_TRUE(tune.isPlaying());
    EXPECT_TRUE(m.active(menu.SoundOnMark));
    EXPECT_FALSE(m.active(menu.SoundOffMark));

    m.click("Settings");
    m.click("Sound off");
    EXPECT_EQ(m.prefs.getText("On"), "Off");
    EXPECT_FALSE(tune.isPlaying());
    EXPECT_FALSE(m.the<Sounds>().soundOn());
    EXPECT_FALSE(m.active(menu.SoundOnMark));
    EXPECT_TRUE(m.active(menu.SoundOffMark));
    // One line from the sound's start handler, one from the button.
    EXPECT_EQ(m.engine.log().takeNew(), (std::vector<std::string>{"Off", "Off"}));

    m.click("Sound on");
    m.click("Sound on");
    EXPECT_TRUE(tune.isPlaying());
    EXPECT_TRUE(tune.loop);
    EXPECT_EQ(tune.plays(), 3);  // from its beginning each time
    EXPECT_TRUE(m.the<Sounds>().soundOn());
    EXPECT_TRUE(m.active(menu.SoundOnMark));
    EXPECT_EQ(m.engine.log().takeNew(), (std::vector<std::string>{"On", "On", "On", "On"}));
}

TEST(SoundButtons, TheStoredSettingMarksItsButtonAtLoad) {
    MainMenu m;
    m.store(5);
    m.prefs.setText("On", "Off");
    m.load();
    EXPECT_FALSE(m.the<Sounds>().bg->isPlaying());
    EXPECT_FALSE(m.active(m.menu().SoundOnMark));
    EXPECT_TRUE(m.active(m.menu().SoundOffMark));
}

// The grid as the driver shows it, on the game's own scenes.
TEST(LevelGrid, TheDriverSeesTheLocksAndStarsAndPlaysAnUnlockedLevel) {
    const Driven run = drive(
        "prefs set Coin int 0\nprefs set CurrentLevel int 1\nprefs set MaxLevel int 5\n"
        "prefs set img3 int 2\nload Menu\ndump\nclick 6\ndump\nclick 5\ndump\n");
    ASSERT_EQ(run.code, 0) << run.errors;
    const std::vector<Json>& printed = run.printed;
    ASSERT_EQ(printed.size(), 3u);
    std::map<std::string, Json> sprites;
    for (const Json& o : printed[0]["objects"]) sprites[o["name"]] = o["sprite"];
    for (int level = 1; level <= 63; ++level) {
        EXPECT_EQ(sprites[std::to_string(level)], Json(level <= 5 ? "button" : "level_locked"))
            << level;
    }
    EXPECT_EQ(sprites["img7"], "star_lit");  // level 3's places are 7, 8 and 9
    EXPECT_EQ(sprites["img8"], "star_lit");
    EXPECT_EQ(sprites["img9"], "star_unlit");
    EXPECT_EQ(printed[1]["scene"], "Menu");
    EXPECT_EQ(printed[1]["prefs"]["CurrentLevel"], 1);
    EXPECT_EQ(printed[2]["scene"], "Game");
    EXPECT_EQ(printed[2]["prefs"]["CurrentLevel"], 5);
}

// Every way between the three scenes, by the buttons a player clicks, on a fresh store.
TEST(MainMenu, LeadsToALevelAndToEndlessModeAndBothLeadBack) {
    const Driven run = drive(
        "load Menu\nclick Endless\nclick Endless play\ndump\nclick Menu\ndump\n"
        "click Play\nclick 1\ndump\nclick Menu\ndump\n");
    ASSERT_EQ(run.code, 0) << run.errors;
    std::vector<std::string> scenes;
    for (const Json& d : run.printed) scenes.push_back(d["scene"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Endless-Scene", "Menu", "Game", "Menu"}));
    EXPECT_EQ(run.printed[2]["prefs"]["CurrentLevel"], 1);
}

// --- The collapsible container of the settings panel.

struct Settings : MainMenu {
    explicit Settings(double frameDuration = 1.0 / 60) : MainMenu(options(frameDuration)) {
        store(5).load();
        click("Settings");
    }
    static EngineOptions options(double frameDuration) {
        EngineOptions o;
        o.frameDuration = frameDuration;
        return o;
    }
    float height() { return the<DropDown>().container->scale.y; }
};

TEST(DropDown, FindsItsContainerAndStartsClosed) {
    Settings s;
    DropDown& drop = s.the<DropDown>();
    ASSERT_TRUE(drop.container);
    EXPECT_EQ(&drop.container->object(), &s.named("Container"));
    EXPECT_FALSE(drop.isOpen);
    EXPECT_EQ(s.height(), 0.0f);
}

TEST(DropDown, TheScaleApproachesItsTargetByAFifthOfTheWayEachFrame) {
    Settings s;
    s.click("How to play");  // this frame's update already eases towards 1
    EXPECT_TRUE(s.the<DropDown>().isOpen);
    float expected = 0.2f;
    EXPECT_NEAR(s.height(), expected, 1e-5f);
    for (int frame = 0; frame < 10; ++frame) {
        s.step();
        expected += (1 - expected) * 0.2f;
        EXPECT_NEAR(s.height(), expected, 1e-5f);
        EXPECT_LT(s.height(), 1.0f);
    }
    // Clicked again midway, it turns back from where it is.
    const float reached = s.height();
    s.click("How to play");
    EXPECT_NEAR(s.height(), reached * 0.8f, 1e-5f);
    const Vec3 scale = s.the<DropDown>().container->scale;
    EXPECT_EQ(scale.x, 1.0f);  // only the vertical scale moves
    EXPECT_EQ(scale.z, 1.0f);
}

TEST(DropDown, AFrameOfATwelfthOfASecondOrLongerLandsOnTheTarget) {
    for (const double frame : {1.0 / 12, 0.5}) {
        SCOPED_TRACE(frame);
        Settings s(frame);
        s.click("How to play");
        EXPECT_EQ(s.height(), 1.0f);
        s.click("How to play");
        EXPECT_EQ(s.height(), 0.0f);
    }
}

TEST(DropDown, WithoutAContainerItDoesNothing) {
    MainMenu m;
    m.store(5).load();
    m.named("Container").setActive(false);  // not found when the drop-down starts
    m.click("Settings");
    DropDown& drop = m.the<DropDown>();
    EXPECT_FALSE(drop.container);
    m.click("How to play");
    EXPECT_TRUE(drop.isOpen);
    EXPECT_EQ(m.named("Container").get<Layout>()->scale.y, 0.0f);
}

}  // namespace
}  // namespace skypop
