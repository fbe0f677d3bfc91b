#pragma once
// The wallet and the shop, and the first-run values of the store. Every scene holds one; the
// other components reach the coin balance through it.

#include <cstdint>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class SaveLoad : public Behaviour<SaveLoad> {
public:
    static constexpr const char* kClassName = "SaveLoad";
    static void bind(Binder<SaveLoad>& b);

    Ref<Label> Coin;
    Ref<Label> Bomb;
    Ref<Label> Thunder;

    void start() override;

    // Adds `coins` (negative takes) to the stored balance; the sum stays in the 32-bit range.
    void SaveCoin(std::int32_t coins);
    // The escape penalty: 10 coins, never below 0.
    void Miles5Coin();
    // Shop purchases of 1, 5 or 10; any other quantity, or too few coins, buys nothing.
    void GetBomb(std::int32_t adet);
    void GetThunder(std::int32_t adet);

private:
    void showStored();
    void writeFirstRunValues();
    void storeCoin(std::int32_t coins);
    void buy(std::int32_t adet, std::int32_t price, const char* itemKey,
             const Ref<Label>& itemLabel);
};

}  // namespace skypop
