#pragma once
// The burst of a popped balloon: a visual only, the balloon itself is gone as the game says.
// After each frame the front end shows it the scene; a balloon (tagged "Enemy") seen last
// time and gone now bursts where it was, unless it left through the top (an escape), left
// the visible field, or the whole scene changed.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/desktop/Painter.hpp"
#include "platform/Scene.hpp"

namespace skypop {

class PopBursts {
public:
    static constexpr double kSeconds = 0.45;

    void observe(const Scene* scene, std::uint64_t frame, double time);
    void draw(const Painter& painter, double time) const;
    std::size_t active() const { return bursts_.size(); }

private:
    struct Seen {
        Vec2 at;
        Vec2 size;
        Rgba colour;
    };
    struct Burst {
        Vec2 at;
        float radius;
        Rgba colour;
        double born;
        std::uint64_t seed;
    };
    bool sameScene(const Scene& scene);
    static bool escaped(const Seen& seen);

    std::unordered_map<std::uint64_t, Seen> seen_;
    std::vector<Burst> bursts_;
    std::uint64_t witness_ = 0;  // an object of the scene last seen; gone means a new scene
    std::uint64_t lastFrame_ = 0;
};

}  // namespace skypop
