/*
 * Turns names, rectangles and sprite ids into scene objects. Canvas builders go through one helper
 * that creates the object and gives it a Layout, then add the component that makes it an image,
 * label or button; the composed ones call the simpler ones and hang the extra parts under the
 * first object. World builders use no Layout: they work with a sprite renderer, a collider or a
 * world position.
 */
#include "scenes/SceneKit.hpp"
#include "scenes/Art.hpp"

namespace skypop::kit {

namespace {
GameObject& placed(Scene& scene, std::string name, Rect rect, GameObject* parent) {
    GameObject& o = scene.create(std::move(name), parent);
    Layout& layout = o.add<Layout>();
    layout.centre = rect.centre;
    layout.size = rect.size;
    return o;
}
}  // namespace

Image& backdrop(Scene& scene, std::string name, std::string spriteId) {
    Image& image = placed(scene, std::move(name), kCanvas, nullptr).add<Image>();
    image.sprite = {std::move(spriteId)};
    image.blocksTaps = false;
    return image;
}

GameObject& panel(Scene& scene, std::string name, Rect rect, std::string spriteId, bool active,
                  GameObject* parent) {
    GameObject& o = placed(scene, std::move(name), rect, parent);
    o.add<Image>().sprite = {std::move(spriteId)};
    o.setActive(active);
    return o;
}

Label& label(Scene& scene, std::string name, std::string text, Rect rect, float fontSize,
             GameObject* parent, Label::Align align) {
    Label& l = placed(scene, std::move(name), rect, parent).add<Label>();
    l.text = std::move(text);
    l.fontSize = fontSize;
    l.align = align;
    return l;
}

Image& icon(Scene& scene, std::string name, std::string spriteId, Rect rect, GameObject* parent) {
    Image& image = placed(scene, std::move(name), rect, parent).add<Image>();
    image.sprite = {std::move(spriteId)};
    image.blocksTaps = false;
    return image;
}

Button& button(Scene& scene, std::string name, std::string image, Rect rect,
               std::vector<std::string> onClick, GameObject* parent) {
    Button& b = placed(scene, std::move(name), rect, parent).add<Button>();
    b.image = {std::move(image)};
    b.onClick = std::move(onClick);
    return b;
}

Button& textButton(Scene& scene, std::string name, std::string text, Rect rect,
                   std::vector<std::string> onClick, GameObject* parent, float fontSize) {
    // `name` is copied here, not moved, because the label's own name is built from it in the next
    // statement.
    Button& b = button(scene, name, art::kButton, rect, std::move(onClick), parent);
    // As the button's child, the text belongs to it in the object tree. It sits 4 units higher,
    // since y runs down: a button centred at y 500 gets text centred at 496.
    label(scene, name + " text", std::move(text), {{rect.centre.x, rect.centre.y - 4}, rect.size},
          fontSize, &b.object());
    return b;
}

Backing veil() {
    // Alpha 150 of 255 lets about 41% of the scene behind come through.
    return {"", {10, 20, 45, 150}};
}

GameObject& modalPanel(Scene& scene, std::string name, Rect box, bool active,
                       const Backing& backing) {
    GameObject& cover = panel(scene, std::move(name), kCanvas, backing.sprite, active);
    // panel() has just added the Image, so there is one to tint.
    cover.get<Image>()->tint = backing.tint;
    // `name` was moved from above, so it is read back from the cover. The box is itself active,
    // which leaves the cover's flag to decide whether both show.
    panel(scene, cover.name() + " box", box, "panel", true, &cover);
    return cover;
}

GameObject& sprite(GameObject& object, std::string spriteId, Vec2 size, float radius) {
    SpriteRenderer& renderer = object.add<SpriteRenderer>();
    renderer.sprite = {std::move(spriteId)};
    renderer.size = size;
    // With radius 0 the object gets no collider at all.
    if (radius > 0) object.add<Collider>().circle(radius);
    return object;
}

GameObject& spriteTemplate(Scene& scene, std::string name, std::string spriteId, Vec2 size,
                           float radius, std::string tag) {
    GameObject& o = scene.createTemplate(std::move(name));
    if (!tag.empty()) o.setTag(std::move(tag));
    return sprite(o, std::move(spriteId), size, radius);
}

GameObject& wall(Scene& scene, std::string name, Vec2 centre, Vec2 size) {
    GameObject& o = scene.create(std::move(name));
    o.setPosition(centre.x, centre.y);
    o.add<Collider>().box(size.x, size.y);
    return o;
}

}  // namespace skypop::kit
