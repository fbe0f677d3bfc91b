#pragma once
// The game's window and its renderer: landscape, resizable, fullscreen on request, vsync
// where the display offers it and the software renderer where nothing accelerated exists.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "view/Letterbox.hpp"

namespace skypop {

class Window {
public:
    // Needs SDL's video subsystem. Width and height 0: a 16:9 window that suits the display.
    static std::unique_ptr<Window> open(int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    bool vsync() const { return vsync_; }
    // What the renderer draws into: the window's pixels, in this format.
    Uint32 pixelFormat() const { return SDL_GetWindowPixelFormat(window_); }
    // The canvas in the renderer's output pixels, as of now.
    Letterbox letterbox() const;

    // Window events into canvas points (mouse events are in window coordinates, which differ
    // from output pixels on high-density displays; touches are in 0..1 of the window).
    Vec2 mouseToCanvas(int x, int y) const;
    Vec2 touchToCanvas(float x, float y) const;

    void toggleFullscreen();
    // The frame drawn so far (call before present) as a PNG file.
    std::optional<std::string> screenshot(const std::filesystem::path& path) const;
    void present() { SDL_RenderPresent(renderer_); }

private:
    Window(SDL_Window* window, SDL_Renderer* renderer, bool vsync)
        : window_(window), renderer_(renderer), vsync_(vsync) {}

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool vsync_;
};

}  // namespace skypop
