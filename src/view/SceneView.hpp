#pragma once
// What a scene holds, as draw list items in three passes: the sky backdrop, the world (every
// live object with a SpriteRenderer, by order, then depth, then creation) and the user
// interface (every live object with a Layout, in creation order: images, buttons with their
// pressed look, labels). New panels appear without new drawing code.

#include <optional>

#include "platform/Scene.hpp"
#include "view/DrawList.hpp"

namespace skypop::scene_view {

// The canvas colour under everything, for a scene without a sky.
inline constexpr Rgba kCanvasColour{122, 190, 240, 255};

// The canvas colour, then the backdrop (an interface image showing the "sky", drawn behind
// the world although it is an interface image), then the world.
void addField(const Scene& scene, DrawList& list);
void addInterface(const Scene& scene, DrawList& list);

// Where an interface object is drawn: its layout (or, for a label without one, its parent's),
// scaled with every ancestor's layout. nullopt when there is none.
struct Placed {
    CanvasRect rect;
    float scaleY;  // for text sizes
};
std::optional<Placed> place(const GameObject& object);

}  // namespace skypop::scene_view
