#pragma once
// The page's canvas (2D or WebGL) as a WebCanvas. A frame's items are gathered here and handed
// to the page at its end in one array, rather than a call into the page for each.

#include <vector>

#include "app/web/BrowserBridge.hpp"
#include "app/web/WebCanvas.hpp"

namespace skypop {

class BrowserCanvas final : public WebCanvas {
public:
    Handle keep(const Picture& picture) override;
    std::optional<TextPicture> keepText(std::string_view text, const TextStyle& style, int pixels,
                                        float wrap) override;
    void letGo(Handle picture) override;
    void begin(const Letterbox& box) override;
    bool tints() const override { return tints_; }
    void picture(Handle picture, const PixelRect& at, Rgba tint) override;
    void fill(const PixelRect& at, Rgba colour) override;
    void end() override;

private:
    bool tints_ = skypop_js_tints() != 0;  // the page draws with one renderer all along
    std::vector<float> items_;             // kept from frame to frame: a frame allocates nothing
};

}  // namespace skypop
