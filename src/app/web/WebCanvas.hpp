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
    // Whether picture() colours a picture by its tint as it draws it (WebGL does, in its
    // shader). If not, the tint's colour goes into the picture itself and picture() only fades.
    virtual bool tints() const = 0;
    // The picture stretched over `at`, coloured by `tint` where the canvas tints, and faded
    // by its alpha.
    virtual void picture(Handle picture, const PixelRect& at, Rgba tint) = 0;
    virtual void fill(const PixelRect& at, Rgba colour) = 0;
    // Text inside `at` as TextStyle says, `pixels` high; wrapped at the width of `at` when
    // `wrap`.
    virtual void text(const std::string& text, const PixelRect& at, const TextStyle& style,
                      float pixels, bool wrap) = 0;
    // False when part of the frame was left for the next one (the page makes only so many
    // new text pictures a frame): the frame is to be drawn again.
    virtual bool end() = 0;
};

}  // namespace skypop
