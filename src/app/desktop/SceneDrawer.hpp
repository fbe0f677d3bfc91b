#pragma once
// Draws what a scene holds, in three passes: the sky backdrop, the world (every live object
// with a SpriteRenderer, by order, then depth, then creation) and the user interface (every
// live object with a Layout, in creation order: images, buttons with their pressed look,
// labels). The front end knows no scene: new panels appear without new drawing code.

#include <optional>
#include <vector>

#include "app/desktop/Painter.hpp"
#include "platform/Scene.hpp"

namespace skypop {

class SceneDrawer {
public:
    explicit SceneDrawer(Painter& painter) : painter_(painter) {}

    // An interface image showing the "sky" is the backdrop: drawn behind the world, in one
    // batch with it, so that what the world's opaque sprites hide of the sky is not drawn.
    // The canvas colour goes first where the backdrop leaves any of the canvas to be seen.
    void drawBackground(const Scene& scene, Rgba canvasColour) const;
    void drawInterface(const Scene& scene) const;

    // Where an interface object is drawn: its layout (or, for a label without one, its
    // parent's), scaled with every ancestor's layout. nullopt when there is none.
    struct Placed {
        PixelRect rect;
        float scaleY;  // for text sizes
    };
    std::optional<Placed> place(const GameObject& object) const;

private:
    std::vector<SpriteDraw> backdrops(const Scene& scene) const;
    // Every live object with a SpriteRenderer, by order, then depth, then creation.
    void addWorld(const Scene& scene, std::vector<SpriteDraw>& draws) const;
    void drawImage(const GameObject& object, const Placed& at) const;
    void drawButton(const GameObject& object, const Button& button, const Placed& at) const;
    void drawLabel(const GameObject& object, const Label& label, const Placed& at) const;

    Painter& painter_;
};

}  // namespace skypop
