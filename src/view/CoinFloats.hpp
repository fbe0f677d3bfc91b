#pragma once
// Pays are seen: when the coin counter changes, the change floats up where it was earned (a
// "+5" over the balloon popped, a "+25" over the coin picked up) or, for a loss, under the
// counter, and the counter flashes. A visual only, read from the counter's own text and the
// frame's events; what the game pays is the wallet's to say.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "view/DrawList.hpp"

namespace skypop {

class CoinFloats {
public:
    static constexpr double kSeconds = 1.0;       // how long a float rises
    static constexpr double kFlashSeconds = 0.4;  // how long the counter flashes

    // After each frame the engine has stepped; looking twice at one frame adds nothing.
    void observe(const Engine& engine);
    void add(DrawList& list, double time) const;
    std::size_t active() const { return floats_.size(); }

private:
    struct Float {
        Vec2 at;  // canvas units, where it starts
        std::int64_t amount;
        double born;
    };

    std::vector<Float> floats_;
    std::optional<std::int32_t> shown_;      // what the counter showed after the last frame
    const GameObject* counter_ = nullptr;    // the counter's label object it was read from
    std::optional<CanvasRect> counterIcon_;  // where the counter's coin is drawn
    std::optional<CanvasRect> counterText_;
    std::optional<double> flashAt_;
    std::uint64_t lastFrame_ = 0;
};

}  // namespace skypop
