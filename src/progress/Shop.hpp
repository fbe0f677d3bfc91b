#pragma once
// The shop's price list: bombs and thunders come in quantities of 1, 5 and 10.

#include <array>
#include <cstdint>

namespace skypop::shop {

struct Offer {
    std::int32_t adet;   // how many
    std::int32_t price;  // in coins
};

inline constexpr std::array<Offer, 3> kBombOffers{{{1, 200}, {5, 1000}, {10, 1600}}};
inline constexpr std::array<Offer, 3> kThunderOffers{{{1, 400}, {5, 2000}, {10, 3200}}};

}  // namespace skypop::shop
