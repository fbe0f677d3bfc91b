#pragma once
// The burst of a balloon that was popped or cleared by a power-up: a visual only, the balloon
// itself is gone as the game says. It is fed by the engine's events after each frame; what
// escapes, or goes where the player cannot see it, does not burst.

#include <cstdint>
#include <vector>

#include "platform/Engine.hpp"
#include "view/DrawList.hpp"

namespace skypop {

class PopBursts {
public:
    static constexpr double kSeconds = 0.45;

    // After each frame the engine has stepped; looking twice at one frame adds nothing.
    void observe(const Engine& engine);
    void add(DrawList& list, double time) const;
    std::size_t active() const { return bursts_.size(); }

private:
    struct Burst {
        Vec2 at;  // world units
        float radius;
        Rgba colour;
        double born;
        std::uint64_t seed;
    };

    std::vector<Burst> bursts_;
    std::uint64_t lastFrame_ = 0;
};

}  // namespace skypop
