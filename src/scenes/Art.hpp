#pragma once
// The game's art, drawn in code: every sprite id the scenes name becomes an anti-aliased RGBA
// picture at the pixel size a front end asks for. Nothing here knows a graphics library, so
// the desktop and the browser builds draw the same pictures; each caches what it gets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ArtIds.hpp"
#include "platform/Ui.hpp"

namespace skypop {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Rgba at(int x, int y) const;
};

// Known ids: balloon_red, balloon_blue, balloon_green, balloon_yellow, balloon_purple, coin,
// credit, bomb_effect, thunder_effect, wall, sky, menu_sky (the sky as a panel's picture),
// panel, card, button, button_off, button_pressed, level_locked, star_lit, star_unlit, lock, tick,
// icon_coin, icon_bomb, icon_thunder, spark, ring. Any other id is a neutral rounded
// rectangle. A size below one pixel is drawn as one pixel.
Picture drawSprite(std::string_view id, int width, int height);
// Every id above.
std::vector<std::string> spriteIds();
// The art whose every pixel is opaque at any size (the skies): drawn at full strength, it
// hides all it is drawn over.
bool opaqueArt(SpriteKey key);
// The rows firstRow .. firstRow + rows - 1 of drawSprite(id, width, height), as a picture that
// many rows high (fewer at the bottom edge): a large picture drawn a band at a time comes out
// the same as drawn whole.
Picture drawSpriteRows(std::string_view id, int width, int height, int firstRow, int rows);

// The home-screen icon: two balloons on the sky, `size` pixels square. A maskable one keeps
// its balloons inside the middle four fifths, which every launcher's mask leaves whole.
Picture drawAppIcon(int size, bool maskable);

// The body colour of a balloon sprite, for effects that match it (the burst of a pop).
std::optional<Rgba> balloonColour(std::string_view id);

}  // namespace skypop
