#include "app/desktop/SpriteCache.hpp"

#include <vector>

#include "scenes/Art.hpp"

namespace skypop {

namespace {

// Large sizes a few pixels apart share a texture, so an animated panel does not draw a new
// picture every frame (the texture is stretched by the difference). Small sprites, the many
// balloons, get their exact size: an unstretched copy is far cheaper for a software renderer.
int bucket(int pixels) {
    if (pixels <= 256) return std::max(pixels, 1);
    return (pixels + 15) / 16 * 16;
}

// More than this many textures means sizes are changing all the time: start afresh.
constexpr std::size_t kMaxTextures = 1500;

}  // namespace

SpriteCache::Entry SpriteCache::texture(std::string_view id, int width, int height) {
    const int w = bucket(width), h = bucket(height);
    std::string key(id);
    key += '@' + std::to_string(w) + 'x' + std::to_string(h);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    if (textures_.size() >= kMaxTextures) clear();
    const Picture picture = drawSprite(id, w, h);
    Entry entry;
    // ARGB words: the format of window surfaces, so the software renderer blits without
    // converting every pixel.
    std::vector<Uint32> argb(picture.rgba.size() / 4);
    entry.opaque = true;
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = &picture.rgba[i * 4];
        argb[i] = Uint32(p[3]) << 24 | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
        entry.opaque = entry.opaque && p[3] == 255;
    }
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      picture.width, picture.height);
    if (entry.texture) {
        SDL_UpdateTexture(entry.texture, nullptr, argb.data(), picture.width * 4);
    }
    textures_.emplace(std::move(key), entry);
    return entry;
}

void SpriteCache::clear() {
    for (auto& [key, entry] : textures_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    textures_.clear();
}

}  // namespace skypop
