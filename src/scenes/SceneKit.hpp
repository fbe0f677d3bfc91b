#pragma once
// Small builders the scenes are written in: canvas controls placed by a rectangle on the
// 1920 x 1080 canvas (y down), and world objects placed in world units (see Camera.hpp).

#include <string>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Platform.hpp"

namespace skypop::kit {

struct Rect {
    Vec2 centre;
    Vec2 size;
};

// The whole canvas.
inline constexpr Rect kCanvas{{camera::kCanvasWidth / 2, camera::kCanvasHeight / 2},
                              {camera::kCanvasWidth, camera::kCanvasHeight}};

// The whole canvas behind everything else; it lets taps through to the balloons.
Image& backdrop(Scene& scene, std::string name, std::string sprite);
// A panel: a background image that stops taps; what lies under it shows and hides with it.
GameObject& panel(Scene& scene, std::string name, Rect rect, std::string sprite, bool active = true,
                  GameObject* parent = nullptr);
Label& label(Scene& scene, std::string name, std::string text, Rect rect, float fontSize = 56,
             GameObject* parent = nullptr, Label::Align align = Label::Align::Centre);
// A decorative image (an icon): taps go through it.
Image& icon(Scene& scene, std::string name, std::string sprite, Rect rect,
            GameObject* parent = nullptr);
// A button and its bindings ("Class.Op" or "Class.Op 5").
Button& button(Scene& scene, std::string name, std::string image, Rect rect,
               std::vector<std::string> onClick = {}, GameObject* parent = nullptr);
// A large button with its text on it.
Button& textButton(Scene& scene, std::string name, std::string text, Rect rect,
                   std::vector<std::string> onClick, GameObject* parent = nullptr,
                   float fontSize = 52);

// What covers the whole canvas behind a panel's box: a sprite, or with none a flat tint.
struct Backing {
    std::string sprite;
    Rgba tint;
};
// A translucent veil: the scene behind shows, dimmed.
Backing veil();
// A panel over the whole canvas that stops every tap behind it, with a rounded box in the
// middle; what the panel shows goes under the returned object.
GameObject& modalPanel(Scene& scene, std::string name, Rect box, bool active,
                       const Backing& backing = veil());

// A world sprite of `size` units; with a radius above 0 it also takes taps and touches.
GameObject& sprite(GameObject& object, std::string sprite, Vec2 size, float radius = 0);
// A template drawn as a sprite: balloons, pickups, effects.
GameObject& spriteTemplate(Scene& scene, std::string name, std::string spriteId, Vec2 size,
                           float radius = 0, std::string tag = {});
// An unseen box collider in the world.
GameObject& wall(Scene& scene, std::string name, Vec2 centre, Vec2 size);

}  // namespace skypop::kit
