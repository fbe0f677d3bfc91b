#include "platform/Ui.hpp"

#include <cmath>

namespace skypop {

void Layout::bind(Binder<Layout>& b) {
    b.engineClass();
}
void Label::bind(Binder<Label>& b) {
    b.engineClass().field("text", &Label::text).field("drawn", &Label::drawn);
}
void Image::bind(Binder<Image>& b) {
    b.engineClass().field("sprite", &Image::sprite);
}
void Button::bind(Binder<Button>& b) {
    b.engineClass().field("image", &Button::image).field("interactable", &Button::interactable);
}
void SpriteRenderer::bind(Binder<SpriteRenderer>& b) {
    b.engineClass().field("sprite", &SpriteRenderer::sprite);
}

bool Layout::contains(Vec2 p) const {
    const float hw = size.x * std::fabs(scale.x) / 2;
    const float hh = size.y * std::fabs(scale.y) / 2;
    return std::fabs(p.x - centre.x) <= hw && std::fabs(p.y - centre.y) <= hh;
}

}  // namespace skypop
