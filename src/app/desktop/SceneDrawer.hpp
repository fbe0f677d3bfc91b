#pragma once
// Draws what a scene holds, in three passes: the sky backdrop, the world (every live object
// with a SpriteRenderer, by order, then depth, then creation) and the user interface (every
// live object with a Layout, in creation order: images, buttons with their pressed look,
// labels). The front end knows no scene: new panels appear without new drawing code.

#include <optional>

#include "app/desktop/Painter.hpp"
#include "platform/Scene.hpp"

namespace skypop {

class SceneDrawer {
public:
    explicit SceneDrawer(const Painter& painter) : painter_(painter) {}

    // An interface image showing the "sky" is the backdrop: drawn behind the world.
    void drawBackdrop(const Scene& scene) const;
    void drawWorld(const Scene& scene) const;
    void drawInterface(const Scene& scene) const;

    // Where an interface object is drawn: its layout (or, for a label without one, its
    // parent's), scaled with every ancestor's layout. nullopt when there is none.
    struct Placed {
        PixelRect rect;
        float scaleY;  // for text sizes
    };
    std::optional<Placed> place(const GameObject& object) const;

private:
    void drawImage(const GameObject& object, const Placed& at) const;
    void drawButton(const GameObject& object, const Button& button, const Placed& at) const;
    void drawLabel(const GameObject& object, const Label& label, const Placed& at) const;

    const Painter& painter_;
};

}  // namespace skypop
