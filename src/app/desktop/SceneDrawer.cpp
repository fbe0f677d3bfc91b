/*
 * Turns the live objects of a scene into sprites, rectangles and text for the painter, reading the
 * scene afresh at each call and keeping nothing between frames. The background pass gathers
 * backdrops and then sorted world sprites into one list and draws it as a batch. The interface
 * pass draws object by object in scene order, with place() giving each its rectangle. It has to
 * run after the background, which would otherwise paint over the panels.
 */
#include "app/desktop/SceneDrawer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"

namespace skypop {

namespace {

constexpr std::string_view kBackdrop = "sky";
// How far the face of the "button" art sinks when pressed, as a share of its height.
constexpr float kPressedSink = 0.068f;

bool isBackdrop(const GameObject& o) {
    // A button with the same art stays in the interface, where it gets its pressed look.
    const Image* image = o.get<Image>();
    return image && image->sprite.id == kBackdrop && !o.get<Button>();
}

// Drawn: alive and shown, template or not aside (scene.objects() holds no templates).
bool shown(const GameObject& o) {
    return o.activeInHierarchy() && !o.dying() && !o.dead();
}

// The search starts at the parent and gives the nearest pressed button; the object's own is for
// the caller to check.
const Button* pressedAncestor(const GameObject& o) {
    for (const GameObject* a = o.parent(); a; a = a->parent()) {
        if (const Button* b = a->get<Button>(); b && b->pressed) return b;
    }
    return nullptr;
}

}  // namespace

std::optional<SceneDrawer::Placed> SceneDrawer::place(const GameObject& object) const {
    const GameObject* owner = &object;
    const Layout* layout = object.get<Layout>();
    if (!layout && object.get<Label>() && object.parent()) {
        // The walk below starts above the owner, so a borrowed layout's scale, already in the
        // size, is not applied twice.
        owner = object.parent();
        layout = owner->get<Layout>();
    }
    if (!layout) return std::nullopt;
    Vec2 centre = layout->centre;
    Vec2 size{layout->size.x * std::fabs(layout->scale.x),
              layout->size.y * std::fabs(layout->scale.y)};
    float scaleY = std::fabs(layout->scale.y);
    for (const GameObject* a = owner->parent(); a; a = a->parent()) {
        const Layout* outer = a->get<Layout>();
        if (!outer) continue;
        const float sx = std::fabs(outer->scale.x), sy = std::fabs(outer->scale.y);
        // Each outer layout scales about its own centre, from the inside out. With an outer centre
        // of 200 and a scale of 0.5, a centre at 300 moves to 250 and a width of 100 becomes 50.
        centre = {outer->centre.x + (centre.x - outer->centre.x) * sx,
                  outer->centre.y + (centre.y - outer->centre.y) * sy};
        size = {size.x * sx, size.y * sy};
        scaleY *= sy;
    }
    return Placed{painter_.box().toPixels(centre, size), scaleY};
}

void SceneDrawer::drawBackground(const Scene& scene, Rgba canvasColour) const {
    std::vector<SpriteDraw> draws = backdrops(scene);
    // Under an opaque backdrop the canvas colour would not be seen.
    if (std::none_of(draws.begin(), draws.end(),
                     [this](const SpriteDraw& d) { return painter_.hidesCanvas(d); })) {
        painter_.fillCanvas(canvasColour);
    }
    addWorld(scene, draws);
    painter_.sprites(draws);
}

std::vector<SpriteDraw> SceneDrawer::backdrops(const Scene& scene) const {
    std::vector<SpriteDraw> draws;
    for (const GameObject* o : scene.objects()) {
        if (!shown(*o) || !isBackdrop(*o)) continue;
        if (const auto at = place(*o))
            draws.push_back({kBackdrop, at->rect, o->get<Image>()->tint});
    }
    return draws;
}

void SceneDrawer::addWorld(const Scene& scene, std::vector<SpriteDraw>& draws) const {
    struct WorldSprite {
        int order;
        float z;
        std::uint64_t id;
        const GameObject* object;
        const SpriteRenderer* sprite;
    };
    std::vector<WorldSprite> sprites;
    for (const GameObject* o : scene.objects()) {
        if (!shown(*o)) continue;
        const SpriteRenderer* s = o->get<SpriteRenderer>();
        if (!s || s->sprite.empty()) continue;
        sprites.push_back({s->order, o->position().z, o->id(), o, s});
    }
    // The id settles ties, so the order is the same each frame; std::sort alone may swap equal
    // elements and make overlapping sprites flicker.
    std::sort(sprites.begin(), sprites.end(), [](const WorldSprite& a, const WorldSprite& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther first
        return a.id < b.id;
    });
    const float unit = camera::kPixelsPerUnit;
    for (const WorldSprite& w : sprites) {
        const Vec3 p = w.object->position();
        const Vec3 scale = w.object->scale();
        // A negative scale counts by its size alone and does not mirror the sprite.
        const Vec2 size{w.sprite->size.x * std::fabs(scale.x) * unit,
                        w.sprite->size.y * std::fabs(scale.y) * unit};
        const PixelRect rect = painter_.box().toPixels(camera::worldToCanvas({p.x, p.y}), size);
        draws.push_back({w.sprite->sprite.id, rect, w.sprite->tint});
    }
}

void SceneDrawer::drawInterface(const Scene& scene) const {
    for (const GameObject* o : scene.objects()) {
        if (!shown(*o) || isBackdrop(*o)) continue;
        const auto at = place(*o);
        if (!at) continue;
        // A button draws its object's image itself, so an object with both is drawn once. The
        // label comes last, on top of either.
        if (const Button* button = o->get<Button>()) {
            drawButton(*o, *button, *at);
        } else if (o->get<Image>()) {
            drawImage(*o, *at);
        }
        if (const Label* label = o->get<Label>()) drawLabel(*o, *label, *at);
    }
}

void SceneDrawer::drawImage(const GameObject& object, const Placed& at) const {
    const Image& image = *object.get<Image>();
    // An image without a sprite is a plain coloured rectangle (a dimming veil, a bar).
    if (image.sprite.empty()) {
        painter_.fill(at.rect, image.tint);
    } else {
        painter_.sprite(image.sprite.id, at.rect, image.tint);
    }
}

void SceneDrawer::drawButton(const GameObject& object, const Button& button,
                             const Placed& at) const {
    const Image* image = object.get<Image>();
    Rgba tint = image ? image->tint : Rgba{};
    // The button's own art comes first and the image's sprite stands in when it has none. The tint
    // is the image's in both cases.
    const Sprite& sprite = button.image.empty() && image ? image->sprite : button.image;
    if (sprite.empty()) return;
    if (!button.interactable) {
        // Darkened to 70 percent, 200 becoming 140, with the alpha kept.
        tint = {std::uint8_t(tint.r * 0.7f), std::uint8_t(tint.g * 0.7f),
                std::uint8_t(tint.b * 0.7f), tint.a};
    }
    if (!button.pressed) {
        painter_.sprite(sprite.id, at.rect, tint);
        return;
    }
    if (sprite.id == "button") {
        painter_.sprite("button_pressed", at.rect, tint);
        return;
    }
    // Other art looks pressed by sinking a little and darkening.
    PixelRect r = at.rect;
    // Shrunk about its centre: a width of 100 from x = 0 becomes 3 to 97.
    r = {r.x + r.w * 0.03f, r.y + r.h * 0.03f, r.w * 0.94f, r.h * 0.94f};
    painter_.sprite(sprite.id, r,
                    {std::uint8_t(tint.r * 0.82f), std::uint8_t(tint.g * 0.82f),
                     std::uint8_t(tint.b * 0.82f), tint.a});
}

void SceneDrawer::drawLabel(const GameObject& object, const Label& label, const Placed& at) const {
    if (!label.drawn || label.text.empty()) return;
    PixelRect rect = at.rect;
    const Button* own = object.get<Button>();
    // The label's own button counts first, then the nearest pressed one above it, so a caption in
    // a child object moves with its button.
    if (const Button* b = own && own->pressed ? own : pressedAncestor(object)) {
        if (const auto button = place(b->object()); button && b->image.id == "button") {
            // Taken from the button's drawn height, so it follows the scale: a face 100 pixels
            // high sinks its label by 6.8.
            rect.y += button->rect.h * kPressedSink;
        }
    }
    TextStyle style;
    style.size = label.fontSize * at.scaleY;
    style.colour = label.colour;
    style.align = label.align;
    // Judged by the unscaled size, so text does not change weight while its panel grows or
    // shrinks.
    style.bold = label.fontSize >= 30;
    painter_.text(label.text, rect, style);
}

}  // namespace skypop
