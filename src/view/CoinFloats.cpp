#include "view/CoinFloats.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Camera.hpp"
#include "platform/GameObject.hpp"
#include "platform/Scene.hpp"
#include "platform/Text.hpp"
#include "platform/Ui.hpp"
#include "view/SceneView.hpp"

namespace skypop {

namespace {
// The wallet's counter and its coin, as every scene names them.
constexpr const char* kCounter = "Coin";
constexpr const char* kCounterIcon = "Coin icon";
constexpr float kRise = 110;  // canvas units over a float's life
constexpr Rgba kGain{255, 222, 90, 255};
constexpr Rgba kLoss{255, 120, 110, 255};

bool inView(Vec2 at) {
    return std::fabs(at.x) <= camera::kWorldHalfWidth &&
           std::fabs(at.y) <= camera::kWorldHalfHeight;
}

std::optional<CanvasRect> placeOf(const Scene& scene, const char* name) {
    const GameObject* o = scene.findByName(name);
    if (!o) return std::nullopt;
    const auto placed = scene_view::place(*o);
    if (!placed) return std::nullopt;
    return placed->rect;
}
}  // namespace

void CoinFloats::observe(const Engine& engine) {
    const double time = engine.time();
    std::erase_if(floats_, [time](const Float& f) { return time - f.born > kSeconds; });
    if (engine.frameCount() == lastFrame_) return;
    lastFrame_ = engine.frameCount();

    const Scene* scene = engine.scene();
    const GameObject* counter = scene ? scene->findByName(kCounter) : nullptr;
    const Label* label = counter ? counter->get<Label>() : nullptr;
    const auto value = label ? parseDecimal(label->text) : std::nullopt;
    if (!value || counter != counter_) {
        // Another scene, or a counter with no number yet: nothing to compare with.
        counter_ = counter;
        shown_ = value;
        if (!value) floats_.clear();
        counterIcon_ = scene ? placeOf(*scene, kCounterIcon) : std::nullopt;
        counterText_ = scene ? placeOf(*scene, kCounter) : std::nullopt;
        return;
    }
    if (!shown_ || *value == *shown_) {
        shown_ = value;
        return;
    }
    const std::int64_t change = std::int64_t(*value) - *shown_;
    shown_ = value;
    flashAt_ = time;

    // A gain floats over what earned it: one float each when the frame's pops share it evenly.
    std::vector<Vec2> earners;
    if (change > 0) {
        for (const Event& e : engine.events()) {
            if (e.kind != EventKind::Escaped && inView(e.at)) {
                earners.push_back(camera::worldToCanvas(e.at));
            }
        }
    }
    if (!earners.empty() && change % std::int64_t(earners.size()) == 0) {
        for (Vec2 at : earners)
            floats_.push_back({at, change / std::int64_t(earners.size()), time});
    } else if (!earners.empty()) {
        floats_.push_back({earners.front(), change, time});
    } else if (counterText_) {
        // Beside the counter: a loss, or a gain from nothing on the field (a video, a shop).
        const CanvasRect& r = *counterText_;
        floats_.push_back({{r.x + 90, r.y + r.h + 40}, change, time});
    }
}

void CoinFloats::add(DrawList& list, double time) const {
    if (flashAt_ && counterIcon_) {
        const float t = float((time - *flashAt_) / kFlashSeconds);
        if (t >= 0 && t < 1) {
            const CanvasRect& r = *counterIcon_;
            const float size = r.w * (1.2f + 0.8f * t);
            const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
            // One picture each at the largest size the flash reaches, scaled and faded.
            const float most = r.w * 2.0f;
            list.sprite("spark", CanvasRect::centred(centre, {size * 1.2f, size * 1.2f}),
                        {255, 230, 120, std::uint8_t(200 * (1 - t))}, {most * 1.2f, most * 1.2f});
            list.sprite("ring", CanvasRect::centred(centre, {size, size}),
                        {255, 214, 90, std::uint8_t(255 * (1 - t))}, {most, most});
        }
    }
    for (const Float& f : floats_) {
        const float t = float(std::clamp((time - f.born) / kSeconds, 0.0, 1.0));
        const float ease = 1 - (1 - t) * (1 - t);
        TextStyle style;
        style.size = 64;
        style.colour = f.amount > 0 ? kGain : kLoss;
        style.colour.a = std::uint8_t(255 * std::min(1.0f, 2.5f * (1 - t)));
        const std::string text = (f.amount > 0 ? "+" : "") + decimal(f.amount);
        list.text(text, CanvasRect::centred({f.at.x, f.at.y - kRise * ease}, {300, 80}), style);
    }
}

}  // namespace skypop
