#pragma once
// Text with SDL2_ttf and DejaVu Sans: fonts by pixel size, and textures of the texts drawn
// lately (a text that is not drawn for a frame is let go, so a ticking clock does not pile
// up textures). Each texture has its colour drawn in: the software renderer blends a tinted
// texture several times slower than a plain one.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace skypop {

class Fonts {
public:
    // DejaVu Sans and DejaVu Sans Bold; nullptr and the reason when they cannot be read.
    static std::unique_ptr<Fonts> open(std::string& error);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    TTF_Font* get(int pixelSize, bool bold);

private:
    Fonts(std::string regular, std::string bold)
        : regular_(std::move(regular)), bold_(std::move(bold)) {}
    std::string regular_;
    std::string bold_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
};

class TextCache {
public:
    struct Text {
        SDL_Texture* texture;
        int width;
        int height;
    };

    TextCache(SDL_Renderer* renderer, Fonts* fonts) : renderer_(renderer), fonts_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Text in `colour` (its alpha too, above 0); wrapped at `wrapWidth` pixels when above 0.
    std::optional<Text> get(std::string_view text, int pixelSize, bool bold, int wrapWidth,
                            SDL_Color colour);
    // Lets go of the texts not asked for since the last call.
    void endFrame();

private:
    // Found by a view of the letters, so that a text drawn again copies none of them.
    using Key = std::tuple<std::string, int, bool, int, Uint32>;
    using Lookup = std::tuple<std::string_view, int, bool, int, Uint32>;
    struct Entry {
        Text text;
        bool used;
    };
    SDL_Renderer* renderer_;
    Fonts* fonts_;
    std::map<Key, Entry, std::less<>> entries_;
};

}  // namespace skypop
