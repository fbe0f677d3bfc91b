#include "progress/SaveLoad.hpp"

#include <optional>

#include "menus/LevelButton.hpp"
#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"
#include "progress/Shop.hpp"

namespace skypop {

namespace {
// An escape costs this much; a smaller balance drops to 0, never below.
constexpr std::int32_t kPenalty = 10;

std::optional<std::int32_t> priceOf(const std::array<shop::Offer, 3>& offers, std::int32_t adet) {
    for (const shop::Offer& offer : offers) {
        if (offer.adet == adet) return offer.price;
    }
    return std::nullopt;
}

void setText(const Ref<Label>& label, std::int32_t value) {
    if (Label* l = label.get()) l->text = decimal(value);
}
}  // namespace

void SaveLoad::bind(Binder<SaveLoad>& b) {
    b.startFirst()
        .field("Coin", &SaveLoad::Coin)
        .field("Bomb", &SaveLoad::Bomb)
        .field("Thunder", &SaveLoad::Thunder)
        .method("SaveCoin", &SaveLoad::SaveCoin)
        .method("Miles5Coin", &SaveLoad::Miles5Coin)
        .method("GetBomb", &SaveLoad::GetBomb)
        .method("GetThunder", &SaveLoad::GetThunder);
}

void SaveLoad::start() {
    if (prefs().has(keys::kCoin)) {
        showStored();
    } else {
        writeFirstRunValues();  // the labels keep the scene's text, which shows these values
    }
    // The level grid redraws its locks and stars from the values just read or written.
    if (LevelButton* grid = find<LevelButton>()) grid->ButtonsInstall();
}

void SaveLoad::showStored() {
    setText(Coin, prefs().getInt(keys::kCoin));
    setText(Bomb, prefs().getInt(keys::kBomb));
    setText(Thunder, prefs().getInt(keys::kThunder));
}

// A key already saved keeps its value: a store that lost "Coin" (or whose "Coin" could not be
// read) still holds the player's levels, and a first-run value must never overwrite them.
void SaveLoad::writeFirstRunValues() {
    PrefStore& p = prefs();
    const auto first = [&p](const char* key, PrefValue value) {
        if (p.has(key)) return;
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            p.setInt(key, *number);
        } else {
            p.setText(key, std::get<std::string>(value));
        }
    };
    first(keys::kOn, std::string("On"));
    first(keys::kCurrentLevel, 1);
    first(keys::kMaxLevel, 1);
    first(keys::kCoin, 0);
    first(keys::kThunder, 1);
    first(keys::kBomb, 1);
    first(keys::kRewarded, 0);
}

void SaveLoad::storeCoin(std::int32_t coins) {
    prefs().setInt(keys::kCoin, coins);
    setText(Coin, coins);
}

void SaveLoad::SaveCoin(std::int32_t coins) {
    storeCoin(clampedAdd(prefs().getInt(keys::kCoin), coins));
}

void SaveLoad::Miles5Coin() {
    // The stored balance is the truth; the label may lag behind it.
    const std::int32_t balance = prefs().getInt(keys::kCoin);
    storeCoin(balance <= kPenalty ? 0 : balance - kPenalty);
}

void SaveLoad::GetBomb(std::int32_t adet) {
    if (auto price = priceOf(shop::kBombOffers, adet)) buy(adet, *price, keys::kBomb, Bomb);
}

void SaveLoad::GetThunder(std::int32_t adet) {
    if (auto price = priceOf(shop::kThunderOffers, adet))
        buy(adet, *price, keys::kThunder, Thunder);
}

void SaveLoad::buy(std::int32_t adet, std::int32_t price, const char* itemKey,
                   const Ref<Label>& itemLabel) {
    PrefStore& p = prefs();
    const std::int32_t coins = p.getInt(keys::kCoin);
    if (coins < price) return;
    p.setInt(keys::kCoin, coins - price);  // coins >= price >= 0: no overflow
    p.setInt(itemKey, clampedAdd(p.getInt(itemKey), adet));
    setText(itemLabel, p.getInt(itemKey));
    setText(Coin, p.getInt(keys::kCoin));
}

}  // namespace skypop
