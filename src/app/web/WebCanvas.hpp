#pragma once
// What the browser front end draws with: the page's 2D canvas, reached through the browser
// bridge (BrowserCanvas), or a recording one in the tests. Everything is placed in the
// canvas's own pixels; pictures are uploaded once and drawn by handle.

#include <string>

#include "scenes/Art.hpp"
#include "view/DrawList.hpp"
#include "view/Letterbox.hpp"

namespace skypop {

class WebCanvas {
public:
    using Handle = int;

    virtual ~WebCanvas() = default;

    // The page keeps the picture (as an image the browser draws) until it is let go.
    virtual Handle keep(const Picture& picture) = 0;
    virtual void letGo(Handle picture) = 0;

    // A frame: the bars around the field, then the items, drawn inside the field only.
    virtual void begin(const Letterbox& box) = 0;
    // The picture stretched over `at`, at `alpha` (0..255).
    virtual void picture(Handle picture, const PixelRect& at, int alpha) = 0;
    virtual void fill(const PixelRect& at, Rgba colour) = 0;
    // Text inside `at` as TextStyle says, `pixels` high; wrapped at the width of `at` when
    // `wrap`.
    virtual void text(const std::string& text, const PixelRect& at, const TextStyle& style,
                      float pixels, bool wrap) = 0;
    virtual void end() = 0;
};

}  // namespace skypop
