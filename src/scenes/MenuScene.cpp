#include "scenes/MenuScene.hpp"

#include <array>
#include <string>

#include "ads/AdsBannerBottom.hpp"
#include "ads/AdsRewarded.hpp"
#include "menus/DropDown.hpp"
#include "menus/LevelButton.hpp"
#include "menus/MainMenuManager.hpp"
#include "menus/MenuAnswers.hpp"
#include "platform/Camera.hpp"
#include "progress/SaveLoad.hpp"
#include "progress/Shop.hpp"
#include "scenes/AdUnits.hpp"
#include "scenes/Art.hpp"
#include "scenes/CommonParts.hpp"
#include "scenes/SceneKit.hpp"

namespace skypop {

namespace {
using kit::Rect;

// Every panel but the level list covers the whole canvas with a picture of its own. The
// level list lies under them all, active from the scene's start so that the grid's refresh
// sees all three pages, and must never show through; the grid's stars are scene sprites,
// drawn under every panel, so only the level list itself leaves the sky open behind them.
kit::Backing screen() {
    return {"menu_sky", {}};
}

constexpr Rect kBox{{960, 570}, {1440, 760}};  // clear of the coins above, a banner below
constexpr Rect kBack{{1790, 84}, {220, 144}};
constexpr Rect kPrevious{{120, 570}, {150, 200}};
constexpr Rect kNext{{1800, 570}, {150, 200}};
constexpr float kTitleY = 270;
constexpr float kCardY = 600;
constexpr std::array<float, 3> kCardX{560, 960, 1360};
constexpr Vec2 kCardSize{360, 470};

std::string op(const std::string& name) {
    return "MainMenuManager." + name;
}

// A panel of its own over the whole canvas, a box in the middle and the way back above it.
GameObject& screenPanel(Scene& s, std::string name, const std::string& back,
                        const std::string& backOp) {
    GameObject& panel = kit::modalPanel(s, std::move(name), kBox, false, screen());
    kit::textButton(s, back, "Back", kBack, {op(backOp)}, &panel, 56);
    return panel;
}

// The arrows either side that turn a list's pages; drawn disabled at the list's two ends.
void pageArrows(Scene& s, const std::string& list, GameObject& panel, const std::string& pre,
                const std::string& next, MenuAnswers& answers, GameObject& first,
                GameObject& last) {
    Button& previous =
        kit::textButton(s, list + " previous", "\u25C0", kPrevious, {op(pre)}, &panel, 72);
    Button& following = kit::textButton(s, list + " next", "\u25B6", kNext, {op(next)}, &panel, 72);
    answers.lists.push_back({&first, &last, &previous, &following});
}

// A page of a list, with its title: a plain object under the list's panel, shown and hidden
// on its own.
GameObject& page(Scene& s, std::string name, GameObject& list, bool active, std::string title,
                 Rect titleRect = {{960, kTitleY}, {1200, 100}}, float titleSize = 80) {
    GameObject& p = s.create(std::move(name), &list);
    p.setActive(active);
    kit::label(s, p.name() + " title", std::move(title), titleRect, titleSize, &p);
    return p;
}

Label& caption(Scene& s, std::string name, std::string text, Rect rect, float size,
               GameObject& parent, Label::Align align = Label::Align::Centre) {
    return kit::label(s, std::move(name), std::move(text), rect, size, &parent, align);
}

// --- The level list: three pages of 21 levels, seven to a row, stars under each button.

constexpr int kLevelsPerPage = 21;
constexpr int kColumns = 7;
constexpr Vec2 kTileSize{150, 150};
constexpr float kFirstColumnX = 345, kColumnPitch = 205;
constexpr float kFirstRowY = 310, kRowPitch = 230;

// The three star places of a level, below its button; the middle one a little higher and
// larger, as on the victory panel.
struct StarPlace {
    float dx, dy, size;
};
constexpr std::array<StarPlace, 3> kStarPlaces{{{-54, 106, 50}, {0, 100, 60}, {54, 106, 50}}};

// The grid finds the stars of level k at places 3(k - 1) to 3(k - 1) + 2 in its order and
// checks that the place at k - 1 is named "img" and k: so the places are named "img1",
// "img2", ... in order, one name a place.
void starPlaces(Scene& s, GameObject& button, int level, Vec2 tile) {
    for (std::size_t i = 0; i < kStarPlaces.size(); ++i) {
        const StarPlace& place = kStarPlaces[i];
        const int number = (level - 1) * int(kStarPlaces.size()) + int(i) + 1;
        GameObject& star = s.create("img" + decimal(number), &button);
        const Vec2 at = camera::canvasToWorld({tile.x + place.dx, tile.y + place.dy});
        star.setPosition(at.x, at.y);
        const float size = place.size / camera::kPixelsPerUnit;
        kit::sprite(star, "star_unlit", {size, size});
    }
}

void levelButton(Scene& s, GameObject& page, int level, int slot) {
    const Vec2 at{kFirstColumnX + float(slot % kColumns) * kColumnPitch,
                  kFirstRowY + float(slot / kColumns) * kRowPitch};
    // A locked level's button says which level opens it.
    Button& b = kit::button(s, decimal(level), art::kButton, {at, kTileSize},
                            {"LevelButton.OnButtonClick", "MenuAnswers.LockedLevel"}, &page);
    // In the upper part: a locked button's padlock sits in its lower right corner, under the
    // digits of a two-digit number.
    kit::label(s, "Level " + decimal(level) + " number", decimal(level),
               {{at.x, at.y - 22}, {kTileSize.x, 90}}, 60, &b.object());
    starPlaces(s, b.object(), level, at);
}

void buildLevelList(Scene& s, MainMenuManager& menu, MenuAnswers& answers) {
    GameObject& list = s.create("pnllevel");
    kit::panel(s, "Levels badge", {{960, 84}, {640, 130}}, "panel", true, &list);
    kit::textButton(s, "Levels back", "Back", kBack, {op("PnlLevelClose")}, &list, 56);

    GameObject& pages = s.create("Level pages", &list);
    std::array<GameObject*, 3> made{};
    for (int p = 0; p < 3; ++p) {
        const int first = p * kLevelsPerPage + 1, last = first + kLevelsPerPage - 1;
        GameObject& pg = page(s, "pnlLvl" + decimal(p + 1), pages, true,
                              "Levels " + decimal(first) + " \u2013 " + decimal(last),
                              {{960, 84}, {620, 110}}, 60);
        for (int slot = 0; slot < kLevelsPerPage; ++slot) levelButton(s, pg, first + slot, slot);
        made[std::size_t(p)] = &pg;
    }
    pageArrows(s, "Levels", list, "LevelListPre", "LevelListNext", answers, *made[0], *made[2]);
    menu.pnllevel = &list;
    menu.pnlLvl1 = made[0];
    menu.pnlLvl2 = made[1];
    menu.pnlLvl3 = made[2];

    auto& grid = s.create("LevelButton").add<LevelButton>();
    grid.buttonPanel = &pages;
    grid.lockSprite = {"level_locked"};
    grid.StarSprite = {"star_lit"};
}

// --- The title screen.

struct Decoration {
    const char* sprite;
    Rect rect;
};
constexpr std::array<Decoration, 5> kTitleBalloons{{
    {"balloon_red", {{450, 250}, {150, 188}}},
    {"balloon_green", {{300, 420}, {110, 138}}},
    {"balloon_blue", {{1470, 225}, {140, 175}}},
    {"balloon_yellow", {{1620, 350}, {110, 138}}},
    {"balloon_purple", {{1500, 520}, {90, 113}}},
}};

void buildMainPanel(Scene& s, MainMenuManager& menu) {
    GameObject& main = kit::panel(s, "pnlMain", kit::kCanvas, "menu_sky");
    for (const Decoration& d : kTitleBalloons) {
        kit::icon(s, std::string("Title ") + d.sprite, d.sprite, d.rect, &main);
    }
    caption(s, "Title", "Skypop", {{960, 250}, {1000, 240}}, 200, main);
    caption(s, "Tagline", "Pop the balloons before they fly away!", {{960, 392}, {1200, 70}}, 48,
            main);
    kit::textButton(s, "Play", "Play", {{960, 530}, {640, 180}}, {op("PnlLevel")}, &main, 100);
    kit::textButton(s, "Endless", "Endless", {{960, 715}, {640, 150}}, {op("PnlplayEndlessOn")},
                    &main, 68);
    kit::textButton(s, "Shop", "Shop", {{785, 880}, {330, 150}}, {op("PnlShop")}, &main, 56);
    kit::textButton(s, "Inventory", "Inventory", {{1135, 880}, {330, 150}}, {op("PnlEnvanter")},
                    &main, 50);
    // How to play lies in the settings: this opens them with it unfolding.
    kit::textButton(s, "Help", "?", {{1385, 84}, {144, 144}},
                    {op("pnlSettingOn"), "MenuAnswers.HowToPlay"}, &main, 72);
    kit::textButton(s, "Settings", "Settings", {{1600, 84}, {260, 144}}, {op("pnlSettingOn")},
                    &main, 46);
    kit::textButton(s, "Quit", "Quit", {{1830, 84}, {160, 144}}, {op("GameClosePnlOn")}, &main, 46);
    menu.pnlMain = &main;
}

// --- The shop: bombs on the first page, thunders on the second, one card an offer.

struct ShopPage {
    GameObject* page;
    Label* owned;
};

void offerCard(Scene& s, GameObject& page, const std::string& item, const std::string& iconId,
               const std::string& buy, shop::Offer offer, float x, MenuAnswers& answers) {
    const std::string name = item + " x" + decimal(offer.adet);
    kit::panel(s, name + " card", {{x, kCardY}, kCardSize}, "card", true, &page);
    kit::icon(s, name + " icon", iconId, {{x, 460}, {150, 150}}, &page);
    caption(s, name + " amount", "x" + decimal(offer.adet), {{x, 580}, {300, 80}}, 68, page);
    // A purchase out of reach says how many coins it lacks; its price shows it beforehand.
    Button& b = kit::button(s, name, art::kButton, {{x, 735}, {300, 144}},
                            {"MenuAnswers.Purchase " + decimal(offer.price),
                             "SaveLoad." + buy + " " + decimal(offer.adet)},
                            &page);
    kit::icon(s, name + " coin", "icon_coin", {{x - 85, 731}, {64, 64}}, &b.object());
    Label& price = caption(s, name + " price", decimal(offer.price), {{x + 32, 731}, {200, 80}}, 56,
                           b.object());
    answers.prices.push_back({&b, &price, offer.price});
}

ShopPage shopPage(Scene& s, GameObject& shop, int number, const std::string& item,
                  const std::string& title, const std::string& iconId, const std::string& buy,
                  const std::array<shop::Offer, 3>& offers, MenuAnswers& answers) {
    GameObject& p = page(s, "shopPnl" + decimal(number), shop, number == 1, title);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        offerCard(s, p, item, iconId, buy, offers[i], kCardX[i], answers);
    }
    // "You have 12" centred as one line: the words end and the count begins where a
    // two-digit count puts the middle of the whole line on the middle of the box.
    caption(s, item + " owned title", "You have", {{917, 870}, {240, 60}}, 44, p,
            Label::Align::Right);
    // The first-run count, until the wallet shows the stored one.
    Label& owned =
        caption(s, item + " owned", "1", {{1151, 870}, {200, 60}}, 44, p, Label::Align::Left);
    return {&p, &owned};
}

// The shop's labels of the bombs and thunders owned, which are the wallet's.
struct Owned {
    Label* bombs;
    Label* thunders;
};

Owned buildShop(Scene& s, MainMenuManager& menu, MenuAnswers& answers) {
    GameObject& shop = screenPanel(s, "pnlShop", "Shop back", "PnlCloseShop");
    const ShopPage bombs =
        shopPage(s, shop, 1, "Bomb", "Bombs", "icon_bomb", "GetBomb", shop::kBombOffers, answers);
    const ShopPage thunders = shopPage(s, shop, 2, "Thunder", "Thunders", "icon_thunder",
                                       "GetThunder", shop::kThunderOffers, answers);
    pageArrows(s, "Shop", shop, "ShopListPre", "ShopListNext", answers, *bombs.page,
               *thunders.page);
    menu.pnlShop = &shop;
    menu.shopPnl1 = bombs.page;
    menu.shopPnl2 = thunders.page;
    return {bombs.owned, thunders.owned};
}

// --- The inventory: what the player owns, then the rewarded video.

Label& itemCard(Scene& s, GameObject& page, const std::string& name, const std::string& iconId,
                const std::string& text, float x) {
    kit::panel(s, name + " card", {{x, kCardY}, kCardSize}, "card", true, &page);
    kit::icon(s, name + " icon", iconId, {{x, 480}, {170, 170}}, &page);
    caption(s, name + " caption", text, {{x, 745}, {340, 60}}, 44, page);
    return caption(s, name, "0", {{x, 645}, {300, 100}}, 90, page);
}

// The rewarded video lives on an object of its own, active from the scene's start, so that
// the scene starts it once and each turn to its page starts it again. Its button, its status
// line and the two labels it writes after a reward (the credits left and the coins paid,
// the page's own) are on the video's page. The status line and the record of the coins paid
// keep the video's own words for the driver and are not drawn: the player reads them in
// plain words on the two lines of MenuAnswers.
void buildRewardedVideo(Scene& s, MainMenuManager& menu, GameObject& page, MenuAnswers& answers) {
    auto& video = s.create("AdsRewarded").add<AdsRewarded>();
    video.Rewarded_ID = adunits::kRewardedVideo;
    video.btnreklam =
        &kit::textButton(s, "btnreklam", "Watch video", {{1160, 712}, {460, 130}},
                         {"MenuAnswers.WatchVideo", "AdsRewarded.ShowRewardBasedVideo"}, &page, 56);
    Label& status = caption(s, "log", "", {{960, 892}, {1380, 50}}, 42, page);
    status.drawn = false;
    video.log = &status;
    video.txtearnmoney = menu.txtEarnMoney;
    video.rewardedcount2 = menu.EnvanterCountRewarded2;
    Label& plain = caption(s, "Video status", "", {{1160, 608}, {780, 60}}, 44, page);
    plain.colour = {190, 215, 255, 255};
    answers.videoStatus = &plain;
    answers.paidRecord = menu.txtEarnMoney;
}

void buildInventory(Scene& s, MainMenuManager& menu, MenuAnswers& answers) {
    GameObject& inventory = screenPanel(s, "pnlEnvanter", "Inventory back", "PnlCloseEnvanter");
    GameObject& items = page(s, "EnvanterPnl1", inventory, true, "Your items");
    menu.EnvanterCountBomb = &itemCard(s, items, "EnvanterCountBomb", "icon_bomb", "Bombs", 560);
    menu.EnvanterCountThunder =
        &itemCard(s, items, "EnvanterCountThunder", "icon_thunder", "Thunders", 960);
    menu.EnvanterCountRewarded =
        &itemCard(s, items, "EnvanterCountRewarded", "credit", "Video credits", 1360);

    // The rewarded video's page: the credits on the left, how it works on the right, and
    // under that the place of the video's button (centred at 1160, 700); its status line
    // goes along the bottom of the box (at 892).
    GameObject& video = page(s, "EnvanterPnl2", inventory, false, "Watch and earn");
    menu.EnvanterCountRewarded2 =
        &itemCard(s, video, "EnvanterCountRewarded2", "credit", "Credits left", 560);
    const char* lines[] = {"Pop balloons to find credits.", "A credit buys one short video,",
                           "a video pays 5 to 49 coins."};
    for (int i = 0; i < 3; ++i) {
        caption(s, "Video note " + decimal(i + 1), lines[i], {{1160, 400 + 58.0f * i}, {780, 56}},
                42, video);
    }
    Label& message = caption(s, "txtEarnMoney", "", {{1160, 822}, {760, 70}}, 52, video);
    message.drawn = false;
    menu.txtEarnMoney = &message;
    Label& paid = caption(s, "Video paid", "", {{1160, 822}, {760, 70}}, 52, video);
    paid.colour = {255, 222, 110, 255};
    answers.videoPaid = &paid;
    pageArrows(s, "Inventory", inventory, "EnvanterListPre", "EnvanterListNext", answers, items,
               video);
    menu.pnlEnvanter = &inventory;
    menu.EnvanterPnl1 = &items;
    menu.EnvanterPnl2 = &video;
    buildRewardedVideo(s, menu, video, answers);
}

// --- The answer to a press that changes nothing: a strip above the banner, over every panel;
// presses go through it to what lies below.

void buildAnswer(Scene& s, MenuAnswers& answers) {
    GameObject& strip = kit::panel(s, "Answer", {{960, 952}, {1500, 76}}, "panel");
    strip.get<Image>()->blocksTaps = false;
    Label& text = caption(s, "Answer text", "", {{960, 950}, {1460, 64}}, 46, strip);
    text.colour = {255, 226, 120, 255};
    answers.answer = &strip;
    answers.answerText = &text;
}

// --- Endless mode, the settings and the quit question.

void buildEndless(Scene& s, MainMenuManager& menu, MenuAnswers& answers) {
    GameObject& endless = screenPanel(s, "PnlPEndless", "Endless back", "PnlplayEndlessOff");
    caption(s, "Endless title", "Endless mode", {{960, kTitleY}, {1200, 100}}, 80, endless);
    const char* lines[] = {"Balloons keep coming and never stop.",
                           "Every balloon that gets away costs coins.", "Beat your best time!"};
    for (int i = 0; i < 3; ++i) {
        caption(s, "Endless note " + decimal(i + 1), lines[i], {{960, 400 + 66.0f * i}, {1200, 60}},
                46, endless);
    }
    Label& best = caption(s, "Endless best", "", {{960, 628}, {1200, 64}}, 52, endless);
    best.colour = {255, 222, 110, 255};
    answers.bestTime = &best;
    kit::icon(s, "Endless balloon left", "balloon_green", {{560, 770}, {120, 150}}, &endless);
    kit::icon(s, "Endless balloon right", "balloon_red", {{1360, 770}, {120, 150}}, &endless);
    kit::textButton(s, "Endless play", "Play", {{960, 780}, {520, 170}}, {op("playEndless")},
                    &endless, 84);
    menu.PnlPEndless = &endless;
}

// A sound button with the mark that shows it is the chosen setting.
GameObject& soundChoice(Scene& s, const std::string& name, const std::string& text,
                        const std::string& choose, float x, GameObject& settings) {
    Button& b = kit::textButton(s, name, text, {{x, 430}, {300, 144}}, {op(choose)}, &settings, 56);
    return kit::icon(s, name + " mark", "tick", {{x - 100, 424}, {70, 70}}, &b.object()).object();
}

// How to play, in a container that a click opens and closes.
void buildHowToPlay(Scene& s, GameObject& settings) {
    Button& header = kit::textButton(s, "How to play", "How to play", {{960, 592}, {640, 144}},
                                     {"DropDown.OnPointerClick"}, &settings, 52);
    header.object().add<DropDown>();
    GameObject& container =
        kit::panel(s, "Container", {{960, 808}, {1280, 250}}, "card", true, &settings);
    container.get<Layout>()->scale.y = 0;  // closed until the player opens it
    const char* lines[] = {"Tap the balloons before they fly out at the top.",
                           "Popped balloons may drop coins and power-ups.",
                           "Win a level to unlock the next one."};
    for (int i = 0; i < 3; ++i) {
        caption(s, "How to play " + decimal(i + 1), lines[i], {{960, 738 + 70.0f * i}, {1260, 60}},
                42, container);
    }
}

void buildSettings(Scene& s, MainMenuManager& menu) {
    GameObject& settings = screenPanel(s, "PnlSetting", "Settings back", "pnlSettingOff");
    caption(s, "Settings title", "Settings", {{960, kTitleY}, {1200, 100}}, 80, settings);
    caption(s, "Sound title", "Sound", {{640, 430}, {300, 90}}, 60, settings, Label::Align::Right);
    menu.SoundOnMark = &soundChoice(s, "Sound on", "On", "SoundOn", 1000, settings);
    menu.SoundOffMark = &soundChoice(s, "Sound off", "Off", "SoundOff", 1340, settings);
    buildHowToPlay(s, settings);
    menu.PnlSetting = &settings;
}
}  // namespace

void buildMenuScene(Scene& s) {
    kit::backdrop(s, "Background", art::kSky);
    // The banner initialises the SDK before anything else uses it.
    s.create("AdsBannerBottom").add<AdsBannerBottom>().bannerid = adunits::kBottomBanner;
    auto& menu = s.create("MainMenuManager").add<MainMenuManager>();
    common::buildSounds(s);
    auto& answers = s.create("MenuAnswers").add<MenuAnswers>();
    // Drawn in the order made: the level list lowest, the answers and the coins over everything.
    buildLevelList(s, menu, answers);
    buildMainPanel(s, menu);
    const Owned owned = buildShop(s, menu, answers);
    buildInventory(s, menu, answers);
    buildEndless(s, menu, answers);
    buildSettings(s, menu);
    menu.PnlGameClose = &common::buildQuitPanel(s, "MainMenuManager", screen());
    buildAnswer(s, answers);
    SaveLoad& wallet = common::buildWallet(s);
    wallet.Bomb = owned.bombs;
    wallet.Thunder = owned.thunders;
}

}  // namespace skypop
