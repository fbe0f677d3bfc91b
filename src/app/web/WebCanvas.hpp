#pragma once
// What the browser front end draws with: the page's 2D canvas or WebGL, reached through the
// browser bridge (BrowserCanvas), or a recording one in the tests. Everything is placed in the
// canvas's own pixels; pictures (the art's, and texts made into pictures by the page) are
// handed over once and drawn by handle.

#include <optional>
#include <string_view>

#include "scenes/Art.hpp"
#include "view/DrawList.hpp"
#include "view/Letterbox.hpp"

namespace skypop {

class WebCanvas {
public:
    using Handle = int;

    // A text the page made into a picture, in its font: the box its lines fill, and the
    // picture's own size (the box and the shadow's offset).
    struct TextPicture {
        Handle handle;
        float width, height;
        int pictureWidth, pictureHeight;
    };

    virtual ~WebCanvas() = default;

    // The page keeps the picture (as an image the browser draws) until it is let go.
    virtual Handle keep(const Picture& picture) = 0;
    // The text drawn opaque in the style's colour, `pixels` high, wrapped at `wrap` pixels (0:
    // a line per paragraph), kept until it is let go. None when the page has made as many
    // texts as it may in this frame: the text waits for the next one.
    virtual std::optional<TextPicture> keepText(std::string_view text, const TextStyle& style,
                                                int pixels, float wrap) = 0;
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
    // The frame's items are drawn by here.
    virtual void end() = 0;
};

}  // namespace skypop
