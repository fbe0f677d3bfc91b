// Saved progress, the wallet and the shop: SaveLoad and GameManager in a scene that holds
// the wallet's three labels.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "progress/GameManager.hpp"
#include "progress/Keys.hpp"
#include "progress/SaveLoad.hpp"
#include "scenes/GameClasses.hpp"

namespace skypop {
namespace {

// The two ends of the 32-bit range. Cases on or next to them show that a sum stops at the end
// instead of wrapping to the other sign.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The labels start with texts no stored value can show, so a refresh is always visible.
void buildWalletScene(Scene& s) {
    // This reference is used again after more objects are created, so the builder relies on the
    // scene not moving its components. The label pointers stored below rely on the same.
    auto& wallet = s.create("SaveLoad").add<SaveLoad>();
    // Makes an object and gives its label a text such as "scene Coin". The pointer it returns is
    // what the wallet writes through later.
    auto label = [&s](const char* name) {
        Label& l = s.create(name).add<Label>();
        l.text = std::string("scene ") + name;
        return &l;
    };
    wallet.Coin = label("Coin");
    wallet.Bomb = label("Bomb");
    wallet.Thunder = label("Thunder");
    s.create("GameManager").add<GameManager>();
}

// A headless run with a single registered scene, "Fixture". Constructing it does not open the
// scene, so a test can fill prefs first. The store outlives a scene load, so opening again acts as
// a later run on the same saved data.
struct Wallet : Headless {
    explicit Wallet(SceneBuilder build = buildWalletScene)
        : Headless(SceneRegistry().classes(gameClasses()).add("Fixture", 0, std::move(build))) {}
    void open() { Headless::open("Fixture"); }
    // Opens the scene on a store already past its first run, holding these values.
    void openWith(std::int32_t coins, std::int32_t bombs = 1, std::int32_t thunders = 1) {
        // The values go in before the scene opens because the wallet reads them while it loads.
        // Having "Coin" present is what makes this a later run.
        prefs.setInt(keys::kCoin, coins);
        prefs.setInt(keys::kBomb, bombs);
        prefs.setInt(keys::kThunder, thunders);
        open();
    }
    // The result of find is dereferenced unchecked, so call this only after opening a scene that
    // has a SaveLoad. The label helpers below go through it and need the same.
    SaveLoad& saveLoad() { return *scene().find<SaveLoad>(); }
    GameManager& manager() { return *scene().find<GameManager>(); }
    std::string coinLabel() { return saveLoad().Coin->text; }
    std::string bombLabel() { return saveLoad().Bomb->text; }
    std::string thunderLabel() { return saveLoad().Thunder->text; }
    // Reads the store, not the label, so tests can check the two separately. It also works in a
    // scene without a wallet.
    std::int32_t coins() { return prefs.getInt(keys::kCoin); }
};

TEST(SavedProgress, FirstRunWritesTheDefaultsAndKeepsTheSceneText) {
    Wallet w;
    w.open();
    // Comparing the whole map also catches a key that should not have been written.
    const std::map<std::string, PrefValue> expected = {{"Bomb", 1},
                                                       {"Coin", 0},
                                                       {"CurrentLevel", 1},
                                                       {"MaxLevel", 1},
                                                       {"On", std::string("On")},
                                                       {"Rewarded", 0},
                                                       {"Thunder", 1}};
    EXPECT_EQ(w.prefs.all(), expected);
    // The first run writes the store but does not refresh the labels, so they keep the builder's
    // text until the next load.
    EXPECT_EQ(w.coinLabel(), "scene Coin");
    EXPECT_EQ(w.bombLabel(), "scene Bomb");
    EXPECT_EQ(w.thunderLabel(), "scene Thunder");
}

TEST(SavedProgress, LaterRunsShowTheStoredValues) {
    Wallet w;
    w.open();
    w.open();  // the next load of a scene
    EXPECT_EQ(w.coinLabel(), "0");
    EXPECT_EQ(w.bombLabel(), "1");
    EXPECT_EQ(w.thunderLabel(), "1");

    // Writing to prefs directly leaves the labels alone; they follow at the next open. The -4
    // shows that loading does not raise a negative balance to zero.
    w.prefs.setInt(keys::kCoin, -4);
    w.prefs.setInt(keys::kBomb, 7);
    w.prefs.setInt(keys::kThunder, 12);
    w.open();
    EXPECT_EQ(w.coinLabel(), "-4");
    EXPECT_EQ(w.bombLabel(), "7");
    EXPECT_EQ(w.thunderLabel(), "12");
}

// "Coin" alone decides whether a run is the first. With it present the other defaults are skipped,
// and loading writes nothing back, so the store still has one key.
TEST(SavedProgress, AStoreHoldingOnlyCoinGetsNoDefaults) {
    Wallet w;
    w.prefs.setInt(keys::kCoin, 30);
    w.open();
    EXPECT_EQ(w.prefs.all().size(), 1u);
    EXPECT_EQ(w.prefs.getInt(keys::kCurrentLevel), 0);
    EXPECT_EQ(w.prefs.getInt(keys::kMaxLevel), 0);
    EXPECT_EQ(w.prefs.getText(keys::kOn), "");
    EXPECT_EQ(w.coinLabel(), "30");
    EXPECT_EQ(w.bombLabel(), "0");  // an absent key reads 0
}

// A store that lost "Coin" (or whose "Coin" could not be read) still holds the player's other
// progress: the first run fills in only what is missing.
TEST(SavedProgress, FirstRunValuesNeverOverwriteASavedKey) {
    Wallet w;
    // "Coin" is left out so that this open counts as a first run. Bomb stays 4 although its
    // default is 1, while the missing Coin, Rewarded and Thunder become 0, 0 and 1.
    w.prefs.setInt(keys::kMaxLevel, 7);
    w.prefs.setInt(keys::kCurrentLevel, 7);
    w.prefs.setText(keys::kOn, "Off");
    w.prefs.setInt(keys::kBomb, 4);
    w.open();
    const std::map<std::string, PrefValue> expected = {{"Bomb", 4},
                                                       {"Coin", 0},
                                                       {"CurrentLevel", 7},
                                                       {"MaxLevel", 7},
                                                       {"On", std::string("Off")},
                                                       {"Rewarded", 0},
                                                       {"Thunder", 1}};
    EXPECT_EQ(w.prefs.all(), expected);
}

TEST(SavedProgress, StarsKeyIsImgAndTheLevel) {
    EXPECT_EQ(keys::starsKey(1), "img1");
    EXPECT_EQ(keys::starsKey(63), "img63");
}

struct SumCase {
    std::int32_t before;
    std::int32_t add;
    std::int32_t after;
};

TEST(Wallet, SaveCoinAddsToTheStoreAndClampsToThirtyTwoBits) {
    // SaveCoin may take the balance below zero: 0 and -5 give -5. Only the final sum is clamped,
    // so kMax - 1 plus 5 stays at kMax, while kMax plus kMin fits and gives -1.
    const SumCase cases[] = {
        {0, -5, -5},        {10, 5, 15},          {-4, 4, 0},         {kMax - 1, 5, kMax},
        {kMax, kMax, kMax}, {kMin + 1, -5, kMin}, {kMin, kMin, kMin}, {kMax, kMin, -1},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.add));
        Wallet w;
        w.openWith(c.before);
        w.saveLoad().SaveCoin(c.add);
        EXPECT_EQ(w.coins(), c.after);
        EXPECT_EQ(w.coinLabel(), std::to_string(c.after));
    }
}

struct PenaltyCase {
    std::int32_t before;
    std::int32_t after;
};

TEST(Wallet, EscapePenaltyTakesTenButNeverGoesBelowZero) {
    // The edge is at 10: 11 leaves 1, while 10 and 9 both leave 0. A negative balance is raised to
    // 0, and kMin checks that taking 10 does not wrap round to a large positive number.
    const PenaltyCase cases[] = {{kMin, 0}, {-4, 0}, {0, 0},  {5, 0},    {6, 0},
                                 {9, 0},    {10, 0}, {11, 1}, {100, 90}, {kMax, kMax - 10}};
    for (const PenaltyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.before));
        Wallet w;
        w.openWith(c.before);
        w.saveLoad().Miles5Coin();
        EXPECT_EQ(w.coins(), c.after);
        EXPECT_EQ(w.coinLabel(), std::to_string(c.after));
    }
}

TEST(Wallet, EscapePenaltyStartsFromTheStoreNotTheLabel) {
    Wallet w;
    w.openWith(50);
    // Starting from the label's 7 would end at 0; starting from the stored 50 ends at 40.
    w.saveLoad().Coin->text = "7";  // a label that lags behind
    w.saveLoad().Miles5Coin();
    EXPECT_EQ(w.coins(), 40);
    EXPECT_EQ(w.coinLabel(), "40");

    w.saveLoad().Coin->text = "not a number";
    w.saveLoad().Miles5Coin();
    EXPECT_EQ(w.coins(), 30);
    EXPECT_EQ(w.coinLabel(), "30");
}

// adet is the quantity passed to GetBomb or GetThunder. itemsAdded applies to the item named; the
// other item's count must not change.
struct ShopCase {
    const char* item;  // "Bomb" or "Thunder"
    std::int32_t adet;
    std::int32_t coinsBefore;
    std::int32_t coinsAfter;
    std::int32_t itemsAdded;
};

TEST(Shop, EachRowSellsAtItsExactPriceAndNothingElseSells) {
    // Each price is tried exactly and one coin short. Prices are set per row, not per piece: ten
    // bombs cost 1600, not 10 times 200. Quantities other than 1, 5 and 10 sell nothing, even with
    // 100000 coins.
    const ShopCase cases[] = {
        {"Bomb", 1, 200, 0, 1},
        {"Bomb", 1, 199, 199, 0},
        {"Bomb", 5, 1000, 0, 5},
        {"Bomb", 5, 999, 999, 0},
        {"Bomb", 10, 1600, 0, 10},
        {"Bomb", 10, 1599, 1599, 0},
        {"Thunder", 1, 400, 0, 1},
        {"Thunder", 1, 399, 399, 0},
        {"Thunder", 5, 2000, 0, 5},
        {"Thunder", 5, 1999, 1999, 0},
        {"Thunder", 10, 3200, 0, 10},
        {"Thunder", 10, 3199, 3199, 0},
        {"Bomb", 1, 250, 50, 1},
        {"Thunder", 10, 5000, 1800, 10},
        {"Bomb", 2, 100000, 100000, 0},
        {"Bomb", 0, 100000, 100000, 0},
        {"Bomb", -1, 100000, 100000, 0},
        {"Thunder", 3, 100000, 100000, 0},
        {"Thunder", 11, 100000, 100000, 0},
        {"Bomb", 1, -300, -300, 0},
    };
    for (const ShopCase& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " x" + std::to_string(c.adet) + " with " +
                     std::to_string(c.coinsBefore));
        Wallet w;
        // Bombs and thunders start at different counts, 3 and 4, so that a mix-up between the two
        // keys shows.
        w.openWith(c.coinsBefore, 3, 4);
        const bool bomb = std::string(c.item) == "Bomb";
        if (bomb) {
            w.saveLoad().GetBomb(c.adet);
        } else {
            w.saveLoad().GetThunder(c.adet);
        }
        EXPECT_EQ(w.coins(), c.coinsAfter);
        EXPECT_EQ(w.prefs.getInt(keys::kBomb), 3 + (bomb ? c.itemsAdded : 0));
        EXPECT_EQ(w.prefs.getInt(keys::kThunder), 4 + (bomb ? 0 : c.itemsAdded));
    }
}

TEST(Shop, LabelsShowTheStoredValuesAfterAPurchase) {
    Wallet w;
    w.openWith(1000, 2, 9);
    // The placeholder texts prove that the purchase rewrites the labels: 1000 less 200 shows 800,
    // and 2 bombs become 3.
    w.saveLoad().Coin->text = "?";
    w.saveLoad().Bomb->text = "?";
    w.saveLoad().GetBomb(1);
    EXPECT_EQ(w.coinLabel(), "800");
    EXPECT_EQ(w.bombLabel(), "3");
    EXPECT_EQ(w.thunderLabel(), "9");
    w.saveLoad().GetThunder(1);
    EXPECT_EQ(w.coinLabel(), "400");
    EXPECT_EQ(w.thunderLabel(), "10");

    // A purchase that fails leaves the labels as they are.
    w.saveLoad().Coin->text = "?";
    // Five thunders cost 2000 and only 400 coins are left, so nothing is sold and the "?" stays.
    w.saveLoad().GetThunder(5);
    EXPECT_EQ(w.coinLabel(), "?");
}

TEST(Shop, ItemCountsClampAtTheTopOfTheRange) {
    Wallet w;
    // Only 3 of the 10 bombs fit below the top, yet the full 1600 is charged: 5000 becomes 3400.
    w.openWith(5000, kMax - 3, 1);
    w.saveLoad().GetBomb(10);
    EXPECT_EQ(w.prefs.getInt(keys::kBomb), kMax);
    EXPECT_EQ(w.bombLabel(), std::to_string(kMax));
    EXPECT_EQ(w.coins(), 3400);
}

TEST(Shop, PurchasesAreBoundWithTheirQuantity) {
    Wallet w;
    w.openWith(3000);
    // A binding is text: the target and method, then the argument after a space. The two purchases
    // cost 1000 and 400, so 3000 ends at 1600, which also shows that the call without a quantity
    // took nothing.
    EXPECT_TRUE(w.engine.runBinding("SaveLoad.GetBomb 5"));
    EXPECT_TRUE(w.engine.runBinding("SaveLoad.GetThunder 1"));
    EXPECT_FALSE(w.engine.runBinding("SaveLoad.GetBomb"));  // the quantity is needed
    EXPECT_EQ(w.coins(), 1600);
    EXPECT_EQ(w.prefs.getInt(keys::kBomb), 6);
    EXPECT_EQ(w.prefs.getInt(keys::kThunder), 2);
}

// op is the method name that is joined to "GameManager." to form the binding.
struct AwardCase {
    const char* op;
    std::int32_t before;
    std::int32_t after;
};

TEST(GameManagerAwards, EachOperationPaysThroughTheWallet) {
    // MilesCoin and milescoin differ only in case but not in rule: the first takes 5 and may go
    // negative, the second takes 10 and stops at 0. getcoin adds 5 and bonus1 adds 25.
    const AwardCase cases[] = {{"getcoin", 10, 15},  {"bonus1", 10, 35},
                               {"MilesCoin", 0, -5}, {"milescoin", 100, 90},
                               {"milescoin", 8, 0},  {"getcoin", kMax, kMax}};
    for (const AwardCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " from " + std::to_string(c.before));
        Wallet w;
        w.openWith(c.before);
        // Stops the test here if the binding did not run, since the balance checks would then mean
        // nothing.
        ASSERT_TRUE(w.engine.runBinding(std::string("GameManager.") + c.op));
        EXPECT_EQ(w.coins(), c.after);
        EXPECT_EQ(w.coinLabel(), std::to_string(c.after));
    }
}

TEST(GameManagerAwards, WithoutAWalletNothingIsPaid) {
    // This scene has no SaveLoad, so the label helpers cannot be used and only the store is
    // checked. Had the four calls paid, 20 would have become 35, so they cannot cancel out
    // unnoticed.
    Wallet w([](Scene& s) { s.create("GameManager").add<GameManager>(); });
    w.openWith(20);
    GameManager& m = w.manager();
    m.getcoin();
    m.bonus1();
    m.MilesCoin();
    m.milescoin();
    EXPECT_EQ(w.coins(), 20);
}

}  // namespace
}  // namespace skypop
