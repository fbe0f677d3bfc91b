#include "platform/Random.hpp"

namespace skypop {

std::int32_t Random::range(std::int32_t a, std::int32_t b) {
    if (b <= a) return a;
    const std::uint64_t span = std::uint64_t(std::int64_t{b} - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<std::int32_t>(std::int64_t{a} + std::int64_t(r % span));
}

float Random::range(float a, float b) {
    // 2^24 + 1 evenly spaced steps from a to b, ends included.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uint32_t k;
    do {
        k = gen_() >> 7;  // 25 bits
    } while (k > kSteps);
    const double t = double(k) / kSteps;
    return static_cast<float>(a + (double(b) - a) * t);
}

}  // namespace skypop
