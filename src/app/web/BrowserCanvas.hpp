#pragma once
// The page's 2D canvas as a WebCanvas.

#include "app/web/BrowserBridge.hpp"
#include "app/web/WebCanvas.hpp"

namespace skypop {

class BrowserCanvas final : public WebCanvas {
public:
    Handle keep(const Picture& picture) override;
    void letGo(Handle picture) override;
    void begin(const Letterbox& box) override;
    bool tints() const override { return tints_; }
    void picture(Handle picture, const PixelRect& at, Rgba tint) override;
    void fill(const PixelRect& at, Rgba colour) override;
    void text(const std::string& text, const PixelRect& at, const TextStyle& style, float pixels,
              bool wrap) override;
    bool end() override;

private:
    bool tints_ = skypop_js_tints() != 0;  // the page draws with one renderer all along
};

}  // namespace skypop
