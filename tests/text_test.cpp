// Numbers as text: what scripts, messages and dumps read and write.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.hpp"

namespace skypop {
namespace {

// Checks the text conversions in two ways. Whole numbers are compared with answers written out by
// hand, while floating-point ones are compared with what std::from_chars and std::to_chars give
// for the same input. The readers get a table of texts, good and malformed. The writers get the
// values of sampleOf, which puts chosen edge cases first and fills up with random bit patterns.
TEST(Text, DecimalRoundTripsAndRejectsWhatIsNotANumber) {
    EXPECT_EQ(decimal(-4), "-4");
    EXPECT_EQ(parseDecimal("-4"), -4);
    EXPECT_EQ(parseDecimal("2147483647"), INT32_MAX);
    // The last value that fits is read above; 2147483648, one past it, is refused and not clamped.
    for (const char* bad : {"", "+3", " 4", "4 ", "12a", "2147483648", "Coins", "-"}) {
        EXPECT_EQ(parseDecimal(bad), std::nullopt) << bad;
    }
    // Sums past either end of the 32-bit range stay at that end and do not wrap round.
    EXPECT_EQ(clampedAdd(INT32_MAX, 5), INT32_MAX);
    EXPECT_EQ(clampedAdd(INT32_MIN, -5), INT32_MIN);
    EXPECT_EQ(clampedAdd(-5, 3), -2);
}

// Every build reads and writes floating-point numbers with the same code (the browser's
// libc++ has no floating-point from_chars or to_chars); natively it must give what the
// standard library's own functions give, so that no script, message or dump changes.
std::optional<double> standardNumber(std::string_view text) {
    double value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12abc" gives 12 with ptr at the
    // 'a'; only a text used up whole counts.
    if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    // from_chars accepts "inf" and "nan" as numbers; here they count as none.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

TEST(Text, NumbersReadAsTheStandardLibraryReadsThem) {
    const char* texts[] = {"0.05",     "-2.5",
                           "1e3",      "1.5e+3",
                           "1E-2",     ".5",
                           "5.",       "00012",
                           "-0",       "inf",
                           "-inf",     "INF",
                           "infinity", "nan",
                           "NaN",      "nan(123)",
                           "1e999",    "-1e999",
                           "1e-999",   "1e-320",
                           "2.5e-324", "1.8e308",
                           "0e999",    "",
                           "-",        "-.",
                           ".",        "1e",
                           "1e+",      "+1",
                           " 1",       "1 ",
                           "0x1p3",    "1,5",
                           "12abc",    "infinit",
                           "nan(",     "1.7976931348623157e308"};
    const double most = std::numeric_limits<double>::max();
    for (const char* text : texts) {
        // The widest finite range, so that no finite number is turned away for its size.
        EXPECT_EQ(parseNumberIn(text, -most, most), standardNumber(text)) << text;
    }
}

// Floats and doubles across their whole range, from their bits.
template <class F, class Bits>
std::vector<F> sampleOf(std::vector<F> values) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 bits(7);
    while (values.size() < 50000) {
        // Random bits spread over all exponents, tiny and huge alike; for a float the low 32 of
        // the 64 bits are kept.
        const F v = std::bit_cast<F>(Bits(bits()));
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

TEST(Text, FloatsDumpAsTheStandardLibrarysShortestDigits) {
    const auto values = sampleOf<float, std::uint32_t>(
        {0.05f, 1.0f / 60, 0, -0.0f, 1e-45f, 3.4028235e38f, 0.1f, -6.75f, 9.0282312e10f, 1e10f,
         16777216.0f, 123456789.0f, -1e7f, 9999999488.0f});
    for (const float v : values) {
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        double expected = 0;
        // The float's digits are read back as a double: 0.1f must give 0.1, not the 0.10000000149
        // that widening it would.
        std::from_chars(buf, end, expected);
        ASSERT_EQ(shortestText(v), std::string(buf, end));
        ASSERT_EQ(floatDecimal(v), expected) << std::string(buf, end);
    }
}

TEST(Text, DoublesWriteAsTheStandardLibraryWritesThem) {
    const auto values = sampleOf<double, std::uint64_t>(
        {0, -0.0, 0.1, 1000, 1e6, 4294967295.0, 1e300, 5e-324, 0.1 + 0.2, 123.456, -2.5e-7,
         9007199254740993.0, 1e15, 1e16, 1e-5, 0.0001, 12345678901234567890.0});
    for (const double v : values) {
        // Fixed notation writes out every zero: 5e-324 takes 326 characters.
        char buf[400];
        const auto fixed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
        ASSERT_EQ(shortestDecimal(v), std::string(buf, fixed));
        const auto plain = std::to_chars(buf, buf + sizeof buf, v).ptr;
        ASSERT_EQ(shortestText(v), std::string(buf, plain));
        if (v == 0) continue;  // the general format writes zero as "0", sign or not
        // Fifteen significant digits round 0.1 + 0.2 to 0.3, where the shortest form keeps
        // 0.30000000000000004.
        const auto general =
            std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
        std::string expected(buf, general);
        // Only the exponent's letter differs: 1e-05 becomes 1E-05.
        std::replace(expected.begin(), expected.end(), 'e', 'E');
        ASSERT_EQ(generalNumber(v), expected);
    }
}

}  // namespace
}  // namespace skypop
