#pragma once
// Numbers as the player sees them: plain decimal text, no grouping, a leading minus sign.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skypop {

std::string decimal(std::int64_t value);

// The whole text must be an optional minus sign and decimal digits within the 32-bit range;
// anything else (blank, "12a", "+3", " 4", overflow) is not a number.
std::optional<std::int32_t> parseDecimal(std::string_view text);

// Sums of coins and counts stay inside the 32-bit range instead of overflowing.
std::int32_t clampedAdd(std::int32_t a, std::int32_t b);

}  // namespace skypop
