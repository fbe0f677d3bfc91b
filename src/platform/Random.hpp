#pragma once
// The one random generator of the game. Its draws are our own arithmetic over mt19937, so a
// seed gives the same game on every standard library.

#include <cstdint>
#include <random>

namespace skypop {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
    void seed(std::uint32_t seed) { gen_.seed(seed); }

    // Uniform over a <= r < b; a when the range is empty.
    std::int32_t range(std::int32_t a, std::int32_t b);
    // Uniform over a <= r <= b: both ends can be drawn.
    float range(float a, float b);

private:
    std::mt19937 gen_;
};

}  // namespace skypop
