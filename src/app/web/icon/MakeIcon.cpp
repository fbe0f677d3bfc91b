// skypop-icon: the home-screen icon, drawn by the game's own art, written as raw RGBA rows for
// ImageMagick to turn into a PNG. Built for node with the browser build and run by it:
// `node skypop-icon.js SIZE any|maskable FILE`.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scenes/Art.hpp"

int main(int argc, char** argv) {
    const int size = argc == 4 ? std::atoi(argv[1]) : 0;
    const std::string kind = argc == 4 ? argv[2] : "";
    if (size < 16 || size > 2048 || (kind != "any" && kind != "maskable")) {
        std::fprintf(stderr, "usage: skypop-icon SIZE any|maskable FILE\n");
        return 2;
    }
    const skypop::Picture icon = skypop::drawAppIcon(size, kind == "maskable");
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(icon.rgba.data(), 1, icon.rgba.size(), out) != icon.rgba.size()) {
        std::fprintf(stderr, "skypop-icon: cannot write %s\n", argv[3]);
        return 2;
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
