/*
 * Opens the window with the best renderer available, and converts between its coordinate systems:
 * window units, output pixels and canvas points. Mouse and touch positions are first scaled to
 * output pixels and then mapped through a letterbox computed afresh on each call, so a resize
 * needs no bookkeeping here.
 */
#include "app/desktop/Window.hpp"

#include <vector>

#include "app/desktop/PngWriter.hpp"

namespace skypop {

namespace {

// Four fifths of the display, in the canvas's shape; 1280 x 720 when the display is unknown.
void suitDisplay(int& width, int& height) {
    // These values stay when SDL cannot report the display: 1600 * 4 / 5 gives 1280, and 1280 * 9
    // / 16 gives 720.
    SDL_Rect usable{0, 0, 1600, 900};
    SDL_GetDisplayUsableBounds(0, &usable);
    width = std::max(640, usable.w * 4 / 5);
    height = width * 9 / 16;
    // On a wide display the height is the limit: 2560 x 1080 first gives 2048 x 1152, above 864,
    // so the window becomes 1536 x 864.
    if (height > usable.h * 4 / 5) {
        height = std::max(360, usable.h * 4 / 5);
        width = height * 16 / 9;
    }
}

SDL_Renderer* createRenderer(SDL_Window* window, bool& vsync) {
    vsync = true;
    if (auto* r =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
        return r;
    }
    if (auto* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
        vsync = false;
        return r;
    }
    vsync = false;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Window> Window::open(int width, int height, std::string& error) {
    // One missing dimension is enough to replace both.
    if (width <= 0 || height <= 0) suitDisplay(width, height);
    // Textures take their scaling filter from this hint when they are created, so it is set before
    // there are any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window =
        SDL_CreateWindow("Skypop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    bool vsync = false;
    SDL_Renderer* renderer = createRenderer(window, vsync);
    if (!renderer) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<Window>(new Window(window, renderer, vsync));
}

Window::~Window() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

Letterbox Window::letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Letterbox::fit(w, h);
}

Vec2 Window::mouseToCanvas(int x, int y) const {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Letterbox box = letterbox();
    // With an 800-unit window and 1600 output pixels the scale is 2, so mouse x 10 lands at 21,
    // the middle of the two pixels it covers.
    const float sx = float(box.outputWidth) / float(std::max(windowW, 1));
    const float sy = float(box.outputHeight) / float(std::max(windowH, 1));
    return box.toCanvas((float(x) + 0.5f) * sx, (float(y) + 0.5f) * sy);
}

Vec2 Window::touchToCanvas(float x, float y) const {
    const Letterbox box = letterbox();
    return box.toCanvas(x * float(box.outputWidth), y * float(box.outputHeight));
}

void Window::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::optional<std::string> Window::screenshot(const std::filesystem::path& path) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Rows are packed without padding, so the pitch is exactly w * 3 bytes.
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
        return std::string("cannot read the frame: ") + SDL_GetError();
    }
    return writePng(path, w, h, rgb);
}

}  // namespace skypop
