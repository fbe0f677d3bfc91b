#include "view/PopBursts.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Camera.hpp"
#include "scenes/Art.hpp"

namespace skypop {

namespace {

float unitNoise(std::uint64_t seed, int i) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + std::uint64_t(i) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return float(x & 0xffff) / 65535.0f;
}

Rgba fade(Rgba c, float alpha) {
    return {c.r, c.g, c.b, std::uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255)};
}

Rgba lighten(Rgba c, float t) {
    const auto up = [t](std::uint8_t v) { return std::uint8_t(v + (255 - v) * t); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}

// A shred's size at the start of its flight, in burst radii; it shrinks as it flies.
constexpr float kShred = 0.34f;

// Bursts in the field the camera shows; one outside it would poke in at the edge.
bool inView(Vec2 at) {
    return std::fabs(at.x) <= camera::kWorldHalfWidth &&
           std::fabs(at.y) <= camera::kWorldHalfHeight;
}

}  // namespace

void PopBursts::observe(const Engine& engine) {
    const double time = engine.time();
    std::erase_if(bursts_,
                  [time](const Burst& b) { return time - b.born > kSeconds || time < b.born; });
    if (engine.frameCount() == lastFrame_) return;
    lastFrame_ = engine.frameCount();
    for (const Event& e : engine.events()) {
        if (e.kind == EventKind::Escaped || !inView(e.at)) continue;
        const Rgba colour = balloonColour(e.sprite.id).value_or(Rgba{255, 255, 255, 255});
        const Vec2 size = e.sprite.empty() ? Vec2{1, 1} : e.size;
        bursts_.push_back({e.at, std::max(size.x, size.y) / 2, colour, time, e.object});
    }
}

void PopBursts::add(DrawList& list, double time) const {
    const float unit = camera::kPixelsPerUnit;
    for (const Burst& b : bursts_) {
        const float t = float(std::clamp((time - b.born) / kSeconds, 0.0, 1.0));
        const float ease = 1 - (1 - t) * (1 - t);
        const Vec2 centre = camera::worldToCanvas(b.at);
        const float r = b.radius * unit;
        // Each part of a burst is one picture at the largest size it reaches, scaled and
        // faded as the burst plays. A quick flash where the balloon was...
        const float flash = r * (0.8f + 1.2f * ease);
        list.sprite("spark", CanvasRect::centred(centre, {flash * 2, flash * 2}),
                    fade(lighten(b.colour, 0.6f), 0.8f * (1 - t) * (1 - t)), {r * 4, r * 4});
        // ...a ring that spreads...
        const float ring = r * (1.0f + 1.4f * ease) * 2;
        list.sprite("ring", CanvasRect::centred(centre, {ring, ring}),
                    fade(lighten(b.colour, 0.3f), 0.9f * (1 - t)), {r * 4.8f, r * 4.8f});
        // ...and shreds of the skin that fly out and fall.
        for (int i = 0; i < 14; ++i) {
            const float angle =
                float(i) * 2 * std::numbers::pi_v<float> / 14 + unitNoise(b.seed, i);
            const float speed = 1.1f + 0.9f * unitNoise(b.seed, i + 50);
            const float fall = 1.6f * r * t * t;
            const float out = r * (0.35f + speed * ease);
            const Vec2 at{centre.x + std::cos(angle) * out,
                          centre.y + std::sin(angle) * out + fall};
            const float size = r * (kShred - 0.2f * t) * (i % 3 == 0 ? 0.7f : 1.0f);
            const Rgba colour = i % 3 == 0 ? Rgba{255, 255, 255, 255} : b.colour;
            list.sprite("spark", CanvasRect::centred(at, {size, size}), fade(colour, 1 - t),
                        {r * kShred, r * kShred});
        }
    }
}

}  // namespace skypop
