#include "view/SceneView.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"
#include "scenes/Art.hpp"

namespace skypop::scene_view {

namespace {

constexpr SpriteName kBackdrop = art::kSky;
constexpr SpriteName kButton = art::kButton;
constexpr SpriteName kButtonPressed = "button_pressed";
// How far the face of the "button" art sinks when pressed, as a share of its height.
constexpr float kPressedSink = 0.068f;
// A control that cannot be pressed is drawn this much darker.
constexpr float kInactiveShade = 0.7f;
constexpr float kInactiveAlpha = 0.55f;
constexpr float kOpenEnough = 0.9f;
// Other art looks pressed by shrinking this much on each side and darkening.
constexpr float kPressedInset = 0.03f;
constexpr float kPressedShade = 0.82f;

// What the view reads of an object, found in one walk over its components: a lookup by type
// pays a failed cast for every other component, and each frame looks at every object.
struct Parts {
    const Layout* layout = nullptr;
    const Image* image = nullptr;
    const Button* button = nullptr;
    const Label* label = nullptr;
    const SpriteRenderer* sprite = nullptr;
};

template <class T>
void take(const Component& c, const ClassInfo& cls, const T*& part) {
    if (cls.id == idOf<T>() && !part) part = static_cast<const T*>(&c);
}

Parts partsOf(const GameObject& o) {
    Parts p;
    for (const Attached& a : o.components()) {
        const Component& c = *a.component;
        take(c, *a.cls, p.layout);
        take(c, *a.cls, p.image);
        take(c, *a.cls, p.button);
        take(c, *a.cls, p.label);
        take(c, *a.cls, p.sprite);
    }
    return p;
}

bool isBackdrop(const Parts& p) {
    return p.image && p.image->sprite.key == kBackdrop.key && !p.button;
}

Rgba shade(Rgba c, float by) {
    return {std::uint8_t(c.r * by), std::uint8_t(c.g * by), std::uint8_t(c.b * by), c.a};
}

// A control that cannot be pressed also lets the sky show through a little.
Rgba faded(Rgba c) {
    return {c.r, c.g, c.b, std::uint8_t(c.a * kInactiveAlpha)};
}

const Button* pressedAncestor(const GameObject& o) {
    for (const GameObject* a = o.parent(); a; a = a->parent()) {
        if (const Button* b = a->get<Button>(); b && b->pressed) return b;
    }
    return nullptr;
}

// The text on a button that cannot be pressed is shaded with it.
bool onDisabledButton(const GameObject& o, const Button* own) {
    if (own) return !own->interactable;
    for (const GameObject* a = o.parent(); a; a = a->parent()) {
        if (const Button* b = a->get<Button>()) return !b->interactable;
    }
    return false;
}

std::optional<Placed> placed(const GameObject& object, const Parts& parts) {
    const GameObject* owner = &object;
    const Layout* layout = parts.layout;
    if (!layout && parts.label && object.parent()) {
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
        centre = {outer->centre.x + (centre.x - outer->centre.x) * sx,
                  outer->centre.y + (centre.y - outer->centre.y) * sy};
        size = {size.x * sx, size.y * sy};
        scaleY *= sy;
    }
    return Placed{CanvasRect::centred(centre, size), scaleY};
}

void addImage(const Image& image, const Placed& at, DrawList& list) {
    // An image without a sprite is a plain coloured rectangle (a dimming veil, a bar).
    if (image.sprite.empty()) {
        list.fill(at.rect, image.tint);
    } else {
        list.sprite(image.sprite, at.rect, image.tint);
    }
}

void addButton(const Parts& parts, const Placed& at, DrawList& list) {
    const Button& button = *parts.button;
    Rgba tint = parts.image ? parts.image->tint : Rgba{};
    const Sprite& sprite = button.image.empty() && parts.image ? parts.image->sprite : button.image;
    if (sprite.empty()) return;
    if (!button.interactable) tint = faded(shade(tint, kInactiveShade));
    if (!button.pressed) {
        list.sprite(sprite, at.rect, tint);
    } else if (sprite.key == kButton.key) {
        list.sprite(kButtonPressed, at.rect, tint);
    } else {
        const CanvasRect& r = at.rect;
        list.sprite(sprite,
                    {r.x + r.w * kPressedInset, r.y + r.h * kPressedInset,
                     r.w * (1 - 2 * kPressedInset), r.h * (1 - 2 * kPressedInset)},
                    shade(tint, kPressedShade));
    }
}

void addLabel(const GameObject& object, const Parts& parts, const Placed& at, DrawList& list) {
    const Label& label = *parts.label;
    if (!label.drawn || label.text.empty()) return;
    CanvasRect rect = at.rect;
    // The text on a pressed "button" sinks with its face.
    const Button* own = parts.button;
    if (const Button* b = own && own->pressed ? own : pressedAncestor(object)) {
        if (const auto button = place(b->object()); button && b->image.key == kButton.key) {
            rect.y += button->rect.h * kPressedSink;
        }
    }
    // A label squeezed by a container opening or closing shows once the container is nearly
    // open, at its full size: text shrunk with it would be too small to read.
    if (at.scaleY < kOpenEnough) return;
    TextStyle style;
    style.size = label.fontSize * std::max(at.scaleY, 1.0f);
    style.colour =
        onDisabledButton(object, own) ? faded(shade(label.colour, kInactiveShade)) : label.colour;
    style.align = label.align;
    style.bold = label.fontSize >= 30;
    list.text(label.text, rect, style);
}

}  // namespace

std::optional<Placed> place(const GameObject& object) {
    return placed(object, partsOf(object));
}

// One walk over the scene: the backdrops go in at once, the world sprites after them in the
// order they are drawn in (by order, then depth, farther first, then creation).
void addField(const Scene& scene, DrawList& list) {
    struct WorldSprite {
        int order;
        float z;
        std::uint64_t id;
        const GameObject* object;
        const SpriteRenderer* sprite;
    };
    std::vector<WorldSprite> sprites;
    list.fill(CanvasRect::canvas(), kCanvasColour);
    scene.forEachObject([&](const GameObject& o) {
        if (!o.live()) return;
        const Parts parts = partsOf(o);
        if (isBackdrop(parts)) {
            if (const auto at = placed(o, parts)) {
                list.sprite(kBackdrop, at->rect, parts.image->tint);
            }
        }
        if (const SpriteRenderer* s = parts.sprite; s && !s->sprite.empty()) {
            sprites.push_back({s->order, o.position().z, o.id(), &o, s});
        }
    });
    std::sort(sprites.begin(), sprites.end(), [](const WorldSprite& a, const WorldSprite& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.id < b.id;
    });
    const float unit = camera::kPixelsPerUnit;
    for (const WorldSprite& w : sprites) {
        const Vec3 p = w.object->position();
        const Vec3 scale = w.object->scale();
        const Vec2 size{w.sprite->size.x * std::fabs(scale.x) * unit,
                        w.sprite->size.y * std::fabs(scale.y) * unit};
        list.sprite(w.sprite->sprite, CanvasRect::centred(camera::worldToCanvas({p.x, p.y}), size),
                    w.sprite->tint);
    }
}

void addInterface(const Scene& scene, DrawList& list) {
    scene.forEachObject([&](const GameObject& o) {
        if (!o.live()) return;
        const Parts parts = partsOf(o);
        if (isBackdrop(parts)) return;
        const auto at = placed(o, parts);
        if (!at) return;
        if (parts.button) {
            addButton(parts, *at, list);
        } else if (parts.image) {
            addImage(*parts.image, *at, list);
        }
        if (parts.label) addLabel(o, parts, *at, list);
    });
}

}  // namespace skypop::scene_view
