#include "app/desktop/SpriteCache.hpp"

#include <algorithm>

#include "scenes/Art.hpp"

namespace skypop {

namespace {

// Large sizes a few pixels apart can share a picture, so a panel that grows in does not
// draw new art every frame (the picture is stretched by the difference). Small sprites, the
// many balloons, always get their exact size.
int bucket(int pixels) {
    if (pixels <= 256) return pixels;
    return (pixels + 15) / 16 * 16;
}

// A size asked for this often is holding still: it gets a picture of its own.
constexpr int kHeldAsks = 2;
// Sizes seen once are forgotten past this many for an id.
constexpr std::size_t kMaxAsked = 64;
// More than this many pictures means sizes are changing all the time: start afresh.
constexpr std::size_t kMaxSprites = 1500;

// Opaque pieces take the output's own format when it is a plain RGB one.
Uint32 opaqueFormat(Uint32 output) {
    const bool plain = output != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(output) &&
                       !SDL_ISPIXELFORMAT_INDEXED(output) && SDL_BYTESPERPIXEL(output) >= 3;
    return plain ? output : Uint32(SDL_PIXELFORMAT_ARGB8888);
}

// The piece's pixels as ARGB words, rows top to bottom.
std::vector<Uint32> argbPixels(const Picture& picture, const PixelBox& box) {
    std::vector<Uint32> argb(std::size_t(box.w) * box.h);
    for (int y = 0; y < box.h; ++y) {
        const std::uint8_t* p = &picture.rgba[(std::size_t(box.y + y) * picture.width + box.x) * 4];
        for (int x = 0; x < box.w; ++x, p += 4) {
            argb[std::size_t(y) * box.w + x] =
                Uint32(p[3]) << 24 | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
        }
    }
    return argb;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, Uint32 outputFormat)
    : renderer_(renderer), outputFormat_(outputFormat) {
    SDL_RendererInfo info{};
    cutPictures_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool SpriteCache::Sprite::opaque() const {
    return !opaqueRows.empty() &&
           std::all_of(opaqueRows.begin(), opaqueRows.end(),
                       [this](const OpaqueRun& run) { return run.x0 == 0 && run.x1 == width; });
}

const SpriteCache::Sprite& SpriteCache::get(SpriteName sprite, int width, int height) {
    const std::string_view id = sprite.id;
    OfId& of = ids_[sprite.key];
    const Size exact{std::max(width, 1), std::max(height, 1)};
    if (auto found = of.sprites.find(exact); found != of.sprites.end()) return found->second;
    const Size near{bucket(exact.width), bucket(exact.height)};
    // An id's first picture gets its exact size too: a stretched copy of the full-window sky
    // would cost several times an unstretched one until its size was asked for again.
    if (near == exact || of.sprites.empty() || ++of.asked[exact] >= kHeldAsks) {
        return make(id, of, exact);
    }
    if (of.asked.size() > kMaxAsked) of.asked.clear();
    if (auto found = of.sprites.find(near); found != of.sprites.end()) return found->second;
    return make(id, of, near);
}

const SpriteCache::Sprite& SpriteCache::make(std::string_view id, OfId& of, Size size) {
    const Picture picture = drawSprite(id, size.width, size.height);
    Sprite sprite{picture.width, picture.height, {}, opaqueRuns(picture)};
    const std::vector<SpritePiece> pieces =
        cutPictures_
            ? cutIntoPieces(picture)
            : std::vector<SpritePiece>{{{0, 0, picture.width, picture.height}, sprite.opaque()}};
    for (const SpritePiece& piece : pieces) {
        sprite.pieces.push_back(upload(picture, piece));
        if (!sprite.pieces.back().texture) sprite.opaqueRows.clear();
    }
    of.asked.erase(size);
    ++count_;
    return of.sprites.insert_or_assign(size, std::move(sprite)).first->second;
}

SpriteCache::Piece SpriteCache::upload(const Picture& picture, const SpritePiece& piece) const {
    const PixelBox& box = piece.box;
    const std::vector<Uint32> argb = argbPixels(picture, box);
    const Uint32 format =
        piece.opaque ? opaqueFormat(outputFormat_) : Uint32(SDL_PIXELFORMAT_ARGB8888);
    Piece made{nullptr, box, piece.opaque};
    made.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, box.w, box.h);
    if (!made.texture) return made;
    if (format == SDL_PIXELFORMAT_ARGB8888) {
        SDL_UpdateTexture(made.texture, nullptr, argb.data(), box.w * 4);
        return made;
    }
    const int pitch = box.w * SDL_BYTESPERPIXEL(format);
    std::vector<std::uint8_t> converted(std::size_t(pitch) * box.h);
    SDL_ConvertPixels(box.w, box.h, SDL_PIXELFORMAT_ARGB8888, argb.data(), box.w * 4, format,
                      converted.data(), pitch);
    SDL_UpdateTexture(made.texture, nullptr, converted.data(), pitch);
    return made;
}

void SpriteCache::endFrame() {
    if (count_ >= kMaxSprites) clear();
}

void SpriteCache::clear() {
    for (auto& [id, of] : ids_) {
        for (auto& [size, sprite] : of.sprites) {
            for (const Piece& piece : sprite.pieces) {
                if (piece.texture) SDL_DestroyTexture(piece.texture);
            }
        }
    }
    ids_.clear();
    count_ = 0;
}

}  // namespace skypop
