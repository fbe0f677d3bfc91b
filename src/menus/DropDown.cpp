#include "menus/DropDown.hpp"

#include <algorithm>

namespace skypop {

namespace {
// The share of the remaining distance covered each second's worth of frames: at 60 frames a
// second a fifth of it each frame; a frame of 1/12 s or longer lands on the target.
constexpr double kEaseRate = 12;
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
    layout->scale.y = t >= 1 ? target : y + (target - y) * t;
    if (layout->scale.y != target) wakeAt(time() + engine().deltaTime());
}

void DropDown::OnPointerClick() {
    isOpen = !isOpen;
}

}  // namespace skypop
