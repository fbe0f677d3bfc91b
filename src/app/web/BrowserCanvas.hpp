#pragma once
// The page's 2D canvas as a WebCanvas.

#include "app/web/WebCanvas.hpp"

namespace skypop {

class BrowserCanvas final : public WebCanvas {
public:
    Handle keep(const Picture& picture) override;
    void letGo(Handle picture) override;
    void begin(const Letterbox& box) override;
    void picture(Handle picture, const PixelRect& at, int alpha) override;
    void fill(const PixelRect& at, Rgba colour) override;
    void text(const std::string& text, const PixelRect& at, const TextStyle& style, float pixels,
              bool wrap) override;
    void end() override;
};

}  // namespace skypop
