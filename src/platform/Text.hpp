#pragma once
// Numbers as the player sees them: plain decimal text, no grouping, a leading minus sign.
// Floats in the general number format: at most 15 significant digits, no trailing zeros.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skypop {

std::string decimal(std::int64_t value);

// The whole text must be an optional minus sign and decimal digits within the 32-bit range;
// anything else (blank, "12a", "+3", " 4", overflow) is not a number.
std::optional<std::int32_t> parseDecimal(std::string_view text);

// A finite decimal number from `least` to `most`; anything else (blank, "nan", "inf", "1e999",
// trailing text, out of range) is not.
std::optional<double> parseNumberIn(std::string_view text, double least, double most);

// "from 0.1 to 1000": a range as people write it, in the shortest digits that say it.
std::string rangeText(double least, double most);

// The shortest plain decimal (no exponent) that reads back as `value`.
std::string shortestDecimal(double value);

// The shortest text that reads back as the same number, as to_chars writes it: fixed or
// scientific, whichever is shorter (0.05, 1e-05, 90282311680, 9.028231e+15).
std::string shortestText(double value);
std::string shortestText(float value);

// The shortest decimal that reads back as the same float, as a double: 0.05f gives 0.05, not
// 0.05000000074505806.
double floatDecimal(float value);

// The general number format of a 64-bit float: up to 15 significant digits, no trailing
// zeros, no point for a whole number (10, 2.5, 0.0001), and the exponent form from 1E+15 up
// and from 1E-05 down. The separator is a point, as in the game's culture; a minus zero is 0,
// and the others that are no number read "NaN", "Infinity" and "-Infinity".
std::string generalNumber(double value);

// `text` in single quotes for a message about it, cut after its first 200 bytes (at a whole
// letter, with "..." in place of the rest), so a huge bad line is never echoed whole.
std::string quotedText(std::string_view text);

// Sums of coins and counts stay inside the 32-bit range instead of overflowing.
std::int32_t clampedAdd(std::int32_t a, std::int32_t b);

}  // namespace skypop
