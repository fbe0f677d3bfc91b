// The game's one random generator: its ranges keep to their ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Random.hpp"

namespace skypop {
namespace {

// Draws from seeded generators to check that integer ranges leave out their upper end while float
// ranges may reach it.
TEST(Random, RangesKeepToTheirEnds) {
    Random r(42);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 6000; ++i) {
        const int v = r.range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[static_cast<std::size_t>(v)];
    }
    for (int n : seen) EXPECT_GT(n, 800);  // about 1000 each
    // An empty range gives back its lower end.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(INT32_MIN, INT32_MIN + 1), INT32_MIN);

    float lo = 100, hi = -100;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.range(-7.0f, 13.0f);
        ASSERT_GE(v, -7.0f);
        ASSERT_LE(v, 13.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // 0.01 is 1/2000 of the width of 20, so about 100 of the 200000 draws should land this near
    // each end.
    EXPECT_LT(lo, -6.99f);
    EXPECT_GT(hi, 12.99f);
    // The draws alternate, so any state shared between the two generators would make them differ.
    Random a(9), b(9);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
}  // namespace skypop
