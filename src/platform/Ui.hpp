#pragma once
// The user interface model: every control sits on the logical canvas (see Camera.hpp) with a
// Layout rectangle; panels are objects whose active flag shows or hides what lies under them.
// Front ends draw these; the engine hit-tests them before the world.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bind.hpp"
#include "platform/Sprite.hpp"
#include "platform/Vec.hpp"

namespace skypop {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

// A rectangle on the canvas, given by its centre and size, drawn at `scale` around its centre.
class Layout : public Behaviour<Layout> {
public:
    static constexpr const char* kClassName = "Layout";
    static void bind(Binder<Layout>& b);

    Vec2 centre;
    Vec2 size{100, 100};
    Vec3 scale{1, 1, 1};

    bool contains(Vec2 canvasPoint) const;
};

class Label : public Behaviour<Label> {
public:
    static constexpr const char* kClassName = "Label";
    static void bind(Binder<Label>& b);
    enum class Align { Left, Centre, Right };

    std::string text;
    bool drawn = true;  // a label that is not drawn keeps its text
    float fontSize = 40;
    Rgba colour{255, 255, 255, 255};
    Align align = Align::Centre;
};

// An image on the canvas: a panel's background, an icon. It stops taps from reaching the
// world behind it unless `blocksTaps` is cleared.
class Image : public Behaviour<Image> {
public:
    static constexpr const char* kClassName = "Image";
    static void bind(Binder<Image>& b);

    Sprite sprite;
    Rgba tint;
    bool blocksTaps = true;
};

// A button: its image, and the operations ("Class.Op" or "Class.Op 5") it runs on a click.
class Button : public Behaviour<Button> {
public:
    static constexpr const char* kClassName = "Button";
    static void bind(Binder<Button>& b);

    Sprite image;
    std::vector<std::string> onClick;
    bool interactable = true;
    bool pressed = false;  // held down under the pointer: drawn pressed
};

// A sprite drawn in the world at its object's position, `size` world units across.
class SpriteRenderer : public Behaviour<SpriteRenderer> {
public:
    static constexpr const char* kClassName = "SpriteRenderer";
    static void bind(Binder<SpriteRenderer>& b);

    Sprite sprite;
    Vec2 size{1, 1};
    Rgba tint;
    int order = 0;  // drawn above lower orders
};

}  // namespace skypop
