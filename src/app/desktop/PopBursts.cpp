/*
 * Finds balloons that vanished between two looks at the scene and draws a short flash, ring and
 * shreds where each one was. observe() compares the tagged objects with those in seen_, turns the
 * missing ones into bursts and then replaces seen_. draw() changes nothing: it works out the
 * picture from each burst's age and seed, so both calls must take their time from the same clock.
 */
#include "app/desktop/PopBursts.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Camera.hpp"
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"
#include "scenes/Art.hpp"

namespace skypop {

namespace {

// Vanishing this close under the top of the view is an escape through the top.
constexpr float kTopBand = 0.3f;
// Frames between two looks beyond which what vanished meanwhile is not shown (a script ran
// many frames at once: the places seen are stale).
constexpr std::uint64_t kMaxGap = 2;

// The same seed and index give the same value from 0 to 1, so a shred keeps its angle and speed
// from frame to frame with nothing stored.
float unitNoise(std::uint64_t seed, int i) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + std::uint64_t(i) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return float(x & 0xffff) / 65535.0f;
}

Rgba fade(Rgba c, float alpha) {
    // The given alpha replaces the colour's own; 0.5 gives 127.
    return {c.r, c.g, c.b, std::uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255)};
}

Rgba lighten(Rgba c, float t) {
    const auto up = [t](std::uint8_t v) { return std::uint8_t(v + (255 - v) * t); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}

}  // namespace

bool PopBursts::sameScene(const Scene& scene) {
    if (witness_ != 0 && scene.object(witness_)) return true;
    const auto all = scene.objects();
    // An empty scene leaves 0, so it counts as new at each look until it holds an object.
    witness_ = all.empty() ? 0 : all.front()->id();
    return false;
}

bool PopBursts::escaped(const Seen& s) {
    // Measured at the balloon's top edge: with a half height of 5, one that is 1 high counts as
    // escaped from y = 4.2 up.
    const bool nearTop = s.at.y + s.size.y / 2 >= camera::kWorldHalfHeight - kTopBand;
    const bool outside =
        std::fabs(s.at.x) > camera::kWorldHalfWidth || std::fabs(s.at.y) > camera::kWorldHalfHeight;
    return nearTop || outside;
}

void PopBursts::observe(const Scene* scene, std::uint64_t frame, double time) {
    // A burst born later than now means the clock went back, so it is dropped too.
    std::erase_if(bursts_,
                  [time](const Burst& b) { return time - b.born > kSeconds || time < b.born; });
    // After frame 10, frame 12 still counts and 13 does not.
    const bool fresh = frame <= lastFrame_ + kMaxGap;
    lastFrame_ = frame;
    if (!scene || !sameScene(*scene)) {
        // Forgotten before the comparison, so nothing from the old scene bursts in the new one,
        // whose balloons are still recorded below.
        seen_.clear();
        if (!scene) return;
    }
    std::unordered_map<std::uint64_t, Seen> now;
    for (const GameObject* o : scene->findWithTag("Enemy")) {
        const SpriteRenderer* sprite = o->get<SpriteRenderer>();
        const Vec3 p = o->position();
        Seen s{{p.x, p.y}, sprite ? sprite->size : Vec2{1, 1}, Rgba{255, 255, 255, 255}};
        if (sprite) s.colour = balloonColour(sprite->sprite.id).value_or(Rgba{255, 255, 255, 255});
        now.emplace(o->id(), s);
    }
    for (const auto& [id, s] : seen_) {
        if (now.contains(id) || !fresh || escaped(s)) continue;
        // Still in the scene (made inactive, say) is not a pop either.
        if (const GameObject* o = scene->object(id); o && !o->dead() && !o->dying()) continue;
        // The object's id is the seed, so bursts at the same moment scatter differently.
        bursts_.push_back({s.at, std::max(s.size.x, s.size.y) / 2, s.colour, time, id});
    }
    seen_ = std::move(now);
}

void PopBursts::draw(const Painter& painter, double time) const {
    const float unit = camera::kPixelsPerUnit;
    for (const Burst& b : bursts_) {
        const float t = float(std::clamp((time - b.born) / kSeconds, 0.0, 1.0));
        // Fast at first, then slowing: halfway through the time, three quarters of the way is
        // done.
        const float ease = 1 - (1 - t) * (1 - t);
        const Vec2 centre = camera::worldToCanvas(b.at);
        const float r = b.radius * unit;
        // A quick flash where the balloon was.
        const float flash = r * (0.8f + 1.2f * ease);
        painter.sprite("spark", painter.box().toPixels(centre, {flash * 2, flash * 2}),
                       fade(lighten(b.colour, 0.6f), 0.8f * (1 - t) * (1 - t)));
        const float ring = r * (1.0f + 1.4f * ease) * 2;
        painter.sprite("ring", painter.box().toPixels(centre, {ring, ring}),
                       fade(lighten(b.colour, 0.3f), 0.9f * (1 - t)));
        // Shreds of the skin fly out and fall.
        for (int i = 0; i < 14; ++i) {
            // Evenly spaced around the circle, each then turned by up to one radian.
            const float angle =
                float(i) * 2 * std::numbers::pi_v<float> / 14 + unitNoise(b.seed, i);
            const float speed = 1.1f + 0.9f * unitNoise(b.seed, i + 50);
            // Grows with the square of time, so shreds fly outwards first and drop later.
            const float fall = 1.6f * r * t * t;
            const float out = r * (0.35f + speed * ease);
            const Vec2 at{centre.x + std::cos(angle) * out,
                          centre.y + std::sin(angle) * out + fall};
            const float size = r * (0.34f - 0.2f * t) * (i % 3 == 0 ? 0.7f : 1.0f);
            const Rgba colour = i % 3 == 0 ? Rgba{255, 255, 255, 255} : b.colour;
            painter.sprite("spark", painter.box().toPixels(at, {size, size}), fade(colour, 1 - t));
        }
    }
}

}  // namespace skypop
