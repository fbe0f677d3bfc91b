#pragma once
// Textures of the procedural art (scenes/Art.hpp), per sprite key and pixel size, drawn once
// and kept: a frame of 500 balloons draws 500 copies of a handful of pictures. For the
// software renderer each picture is kept as its pieces (SpritePiece.hpp): opaque ones in the
// format of the renderer's output, so that their rows are copied as they are, and the
// others in ARGB, which it blends onto a 32-bit RGB output without converting pixels.

#include <SDL.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "app/desktop/SpritePiece.hpp"
#include "view/DrawList.hpp"

namespace skypop {

class SpriteCache {
public:
    // `outputFormat`: the pixel format of what the renderer draws into.
    SpriteCache(SDL_Renderer* renderer, Uint32 outputFormat);
    ~SpriteCache() { clear(); }
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Piece {
        SDL_Texture* texture = nullptr;
        PixelBox box;  // where in the picture
        bool opaque = false;
    };
    struct Sprite {
        int width = 0;  // the picture's size
        int height = 0;
        std::vector<Piece> pieces;
        // What the picture hides of what is under it, row by row; none when a piece could
        // not be made.
        std::vector<OpaqueRun> opaqueRows;

        // Every pixel is opaque: whatever the picture is drawn over is hidden.
        bool opaque() const;
    };
    // The picture of `sprite` for drawing at about width x height pixels. It stays valid until
    // endFrame() or clear().
    const Sprite& get(SpriteName sprite, int width, int height);
    // Between frames: starts afresh when sizes have kept changing.
    void endFrame();
    // After a resize the old sizes are not drawn again.
    void clear();
    std::size_t size() const { return count_; }

private:
    struct Size {
        int width;
        int height;
        auto operator<=>(const Size&) const = default;
    };
    struct OfId {
        std::map<Size, Sprite> sprites;
        // Sizes drawn with a picture of a near size, and how often they were asked for.
        std::map<Size, int> asked;
    };
    const Sprite& make(std::string_view id, OfId& of, Size size);
    Piece upload(const Picture& picture, const SpritePiece& piece) const;

    SDL_Renderer* renderer_;
    Uint32 outputFormat_;
    // Only the software renderer gains from pictures cut into pieces; others draw each
    // picture whole, as filtering a stretched picture would show the cuts.
    bool cutPictures_;
    std::unordered_map<SpriteKey, OfId> ids_;
    std::size_t count_ = 0;
};

}  // namespace skypop
