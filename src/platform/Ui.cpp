/*
 * Binds the interface components' fields, has their enter hooks list objects with the World for
 * taps and name lookup, and hit-tests Layout rectangles.
 */
#include "platform/Ui.hpp"

#include <cmath>

namespace skypop {

// A copy is looked up by name only when it is part of the interface.
void Layout::bind(Binder<Layout>& b) {
    b.engineClass().onEnter([](World& world, Layout& l) { world.indexName(l.object()); });
}
void Label::bind(Binder<Label>& b) {
    b.engineClass().field("text", &Label::text).field("drawn", &Label::drawn);
}
void Image::bind(Binder<Image>& b) {
    b.engineClass().field("sprite", &Image::sprite).onEnter([](World& world, Image& i) {
        world.addUiTarget(i.object());
    });
}
void Button::bind(Binder<Button>& b) {
    b.engineClass()
        .field("image", &Button::image)
        .field("interactable", &Button::interactable)
        .onEnter([](World& world, Button& button) {
            // An object whose Image was attached just before is not listed twice: addUiTarget
            // skips the object already last.
            world.addUiTarget(button.object());
            world.indexName(button.object());
        });
}
void SpriteRenderer::bind(Binder<SpriteRenderer>& b) {
    b.engineClass().field("sprite", &SpriteRenderer::sprite);
}

bool Layout::contains(Vec2 p) const {
    // A negative scale mirrors, so without fabs the half extent would be negative and nothing
    // would hit. Size 100 at scale -0.5 gives 25; edges count as inside.
    const float hw = size.x * std::fabs(scale.x) / 2;
    const float hh = size.y * std::fabs(scale.y) / 2;
    return std::fabs(p.x - centre.x) <= hw && std::fabs(p.y - centre.y) <= hh;
}

}  // namespace skypop
