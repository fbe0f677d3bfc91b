#pragma once
// Textures of the procedural art (scenes/Art.hpp), one per sprite id and pixel size, drawn
// once and kept: a frame of 500 balloons draws 500 copies of a handful of textures.

#include <SDL.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace skypop {

class SpriteCache {
public:
    explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteCache() { clear(); }
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Entry {
        SDL_Texture* texture = nullptr;
        // Every pixel opaque: drawn without blending (a full-screen sky costs a copy).
        bool opaque = false;
    };
    // The texture of `id` for drawing at about width x height pixels (null when none).
    Entry texture(std::string_view id, int width, int height);
    // After a resize the old sizes are not drawn again.
    void clear();
    std::size_t size() const { return textures_.size(); }

private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> textures_;
};

}  // namespace skypop
