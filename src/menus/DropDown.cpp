#include "menus/DropDown.hpp"

#include <algorithm>
#include <cmath>

namespace skypop {

namespace {
// The share of the remaining distance covered each second's worth of frames: at 60 frames a
// second a fifth of it each frame; a frame of 1/12 s or longer lands on the target.
constexpr double kEaseRate = 12;
// Within this of its target it lands there: easing by a share alone would stop a few float
// steps short of 1 and move for ever, never reaching it.
constexpr float kLanding = 1e-3f;
}  // namespace

void DropDown::bind(Binder<DropDown>& b) {
    b.field("container", &DropDown::container)
        .field("isOpen", &DropDown::isOpen)
        .method("OnPointerClick", &DropDown::OnPointerClick);
}

void DropDown::start() {
    GameObject* found = scene().findByName("Container");
    container = found ? found->get<Layout>() : nullptr;
    isOpen = false;
}

void DropDown::update() {
    Layout* layout = container.get();
    if (!layout) return;
    const float target = isOpen ? 1.0f : 0.0f;
    const float t = float(std::clamp(engine().deltaTime() * kEaseRate, 0.0, 1.0));
    const float y = layout->scale.y;
    const float next = y + (target - y) * t;
    layout->scale.y = t >= 1 || std::abs(target - next) < kLanding ? target : next;
    if (layout->scale.y != target) wakeAt(time() + engine().deltaTime());
}

void DropDown::OnPointerClick() {
    isOpen = !isOpen;
}

}  // namespace skypop
