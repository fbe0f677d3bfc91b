/*
 * Turns strings into ready-to-draw textures and keeps them between frames. A lookup that hits
 * marks its entry as used; a miss takes a font, opened on first use, renders the letters to a
 * surface and uploads that. Ending a frame destroys the entries not asked for since the previous
 * one, so callers ask again each frame instead of holding on to a texture.
 */
#include "app/desktop/TextCache.hpp"

#include <algorithm>
#include <filesystem>

namespace skypop {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

}  // namespace

std::unique_ptr<Fonts> Fonts::open(std::string& error) {
    const std::string regular = std::string(kFontDir) + "DejaVuSans.ttf";
    const std::string bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    for (const std::string& path : {regular, bold}) {
        if (!std::filesystem::exists(path)) {
            error = "cannot find the font " + path + " (Debian package fonts-dejavu-core)";
            return nullptr;
        }
    }
    return std::unique_ptr<Fonts>(new Fonts(regular, bold));
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_) {
        // A size that failed to open is kept as a null entry.
        if (font) TTF_CloseFont(font);
    }
}

TTF_Font* Fonts::get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    // The null goes in first and only a fresh key tries the file, so a failed open is remembered
    // and not repeated for every text.
    auto [it, fresh] = open_.try_emplace({pixelSize, bold}, nullptr);
    if (fresh) it->second = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    return it->second;
}

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.text.texture);
}

std::optional<TextCache::Text> TextCache::get(std::string_view text, int pixelSize, bool bold,
                                              int wrapWidth, SDL_Color colour) {
    if (text.empty() || !fonts_) return std::nullopt;
    const Uint32 rgba =
        Uint32(colour.r) << 24 | Uint32(colour.g) << 16 | Uint32(colour.b) << 8 | colour.a;
    if (auto it = entries_.find(Lookup{text, pixelSize, bold, wrapWidth, rgba});
        it != entries_.end()) {
        it->second.used = true;
        return it->second.text;
    }
    TTF_Font* font = fonts_->get(pixelSize, bold);
    if (!font) return std::nullopt;
    Key key{std::string(text), pixelSize, bold, wrapWidth, rgba};
    // Points into the key's own string, which is null-terminated as SDL_ttf needs; the key may be
    // moved only after rendering.
    const char* letters = std::get<0>(key).c_str();
    SDL_Surface* surface =
        wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, letters, colour, Uint32(wrapWidth))
                      : TTF_RenderUTF8_Blended(font, letters, colour);
    if (!surface) return std::nullopt;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const Text made{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return std::nullopt;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Starts as used, so the first endFrame keeps it and only clears the mark.
    entries_.emplace(std::move(key), Entry{made, true});
    return made;
}

void TextCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.text.texture);
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace skypop
