// skypop-icon: the home-screen icon, drawn with the game's own art (two balloons on the sky),
// written as raw RGBA rows for ImageMagick to turn into a PNG. Built for node with the browser
// build and run by it: `node skypop-icon.js SIZE any|maskable FILE`. A maskable icon keeps its
// balloons inside the middle four fifths, which every launcher's mask leaves whole.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scenes/Art.hpp"

namespace {

using namespace skypop;

// Lays `top` over `base` at (x, y), straight alpha over straight alpha.
void over(Picture& base, const Picture& top, int x, int y) {
    for (int row = 0; row < top.height; ++row) {
        for (int col = 0; col < top.width; ++col) {
            const int bx = x + col, by = y + row;
            if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
            const std::uint8_t* t = &top.rgba[(std::size_t(row) * top.width + col) * 4];
            std::uint8_t* b = &base.rgba[(std::size_t(by) * base.width + bx) * 4];
            const float ta = t[3] / 255.0f, ba = b[3] / 255.0f;
            const float a = ta + ba * (1 - ta);
            for (int c = 0; c < 3; ++c) {
                const float mixed = a > 0 ? (t[c] * ta + b[c] * ba * (1 - ta)) / a : 0;
                b[c] = std::uint8_t(mixed + 0.5f);
            }
            b[3] = std::uint8_t(a * 255 + 0.5f);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 4 ? std::atoi(argv[1]) : 0;
    const std::string kind = argc == 4 ? argv[2] : "";
    if (size < 16 || size > 2048 || (kind != "any" && kind != "maskable")) {
        std::fprintf(stderr, "usage: skypop-icon SIZE any|maskable FILE\n");
        return 2;
    }
    Picture icon = drawSprite("sky", size, size);
    const float room = kind == "maskable" ? 0.8f : 1.0f;
    const int w = int(size * 0.46f * room), h = int(size * 0.62f * room);
    const int middle = size / 2;
    over(icon, drawSprite("balloon_yellow", w, h), middle - int(w * 0.95f), middle - h / 2);
    over(icon, drawSprite("balloon_red", w, h), middle - int(w * 0.15f), middle - int(h * 0.42f));
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(icon.rgba.data(), 1, icon.rgba.size(), out) != icon.rgba.size()) {
        std::fprintf(stderr, "skypop-icon: cannot write %s\n", argv[3]);
        return 2;
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
