#pragma once
// One frame as the player sees it, in canvas units: what to draw, back to front, and where
// the adverts on screen take presses. A front end rasterises the items in order (sprites by
// their keys with the game's art, filled rectangles, texts) and knows nothing of the game.
// Items are plain data: a sprite by its key and its id by reference, a text by reference to
// the list's own store of letters, reused from frame to frame.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Sprite.hpp"

#include "platform/Ui.hpp"
#include "view/Canvas.hpp"

namespace skypop {

struct TextStyle {
    float size = 40;  // canvas units
    Rgba colour{255, 255, 255, 255};
    Label::Align align = Label::Align::Centre;
    bool bold = true;
    bool shadow = true;  // a soft dark copy behind, so light text reads on the sky
};

// A sprite as a draw item names it: its key, and its id for drawing the art the first time.
// The id is the scene's sprite's own or a literal: a list is drawn before the scene changes.
struct SpriteName {
    SpriteKey key = spriteKey("");
    std::string_view id;

    constexpr SpriteName() = default;
    SpriteName(const Sprite& sprite) : key(sprite.key), id(sprite.id) {}
    // A literal's key is worked out by the compiler.
    consteval SpriteName(const char* literal) : key(spriteKey(literal)), id(literal) {}
};

struct DrawItem {
    enum class Kind : std::uint8_t {
        Sprite,  // the art of `sprite` stretched over `rect`, tinted by `colour`
        Fill,    // `rect` filled with `colour`
        Text,    // `text` inside `rect`: aligned across it, centred down it, wrapped at its width
    };
    Kind kind = Kind::Fill;
    CanvasRect rect;
    Rgba colour;
    // Sprite: when set, the art is drawn at this size (canvas units) and stretched over
    // `rect`, so an effect that grows or shrinks every frame takes one picture, not one for
    // each size it passes through.
    Vec2 artSize{};
    SpriteName sprite;
    std::string_view text;  // in the list's store: valid until the list is cleared
    TextStyle style;
};

// A place where a press goes to an advert instead of the game.
struct HitBox {
    enum class Action : std::uint8_t {
        CloseAdvert,  // the close button of the advert on screen
        Absorb,       // the rest of an advert: the press goes nowhere
    };
    CanvasRect rect;
    Action action;
};

class DrawList {
public:
    void clear() {
        items_.clear();
        hitBoxes_.clear();
        textsUsed_ = 0;
    }
    void sprite(SpriteName sprite, const CanvasRect& rect, Rgba tint = {}, Vec2 artSize = {});
    void fill(const CanvasRect& rect, Rgba colour);
    // The letters are copied into the list's store.
    void text(std::string_view text, const CanvasRect& rect, const TextStyle& style);
    // Leaves out every item under the last one that hides the whole canvas (a screen's panel
    // of opaque art): none of it would be seen.
    void dropCovered();
    // Boxes are tested in the order added: the first that holds the point takes the press.
    void hitBox(const HitBox& box) { hitBoxes_.push_back(box); }
    // Leaves out every item that a later one hides whole: an opaque fill, or a sprite at full
    // strength whose art `opaque` says has no transparent pixel (a panel over the whole
    // canvas hides what lies under it).
    void leaveOutHidden(bool (*opaque)(SpriteKey));

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<HitBox>& hitBoxes() const { return hitBoxes_; }

    // A fingerprint of what the list draws: every item in order, sprites by their keys,
    // texts by their letters. Lists
    // with the same digest draw the same picture. Hit boxes are not drawn and do not count.
    std::uint64_t digest() const;

private:
    std::vector<DrawItem> items_;
    std::vector<HitBox> hitBoxes_;
    std::vector<CanvasRect> covers_;  // leaveOutHidden's, kept so a frame allocates nothing
    // The frame's texts. A deque never moves what it holds, so the items' views stay good as
    // it grows; each string keeps its room from frame to frame, so a frame allocates nothing.
    std::deque<std::string> texts_;
    std::size_t textsUsed_ = 0;
};

// Whether a front end has a frame to draw: its list differs from the last one it drew, or what
// it drew is gone (the window was exposed or resized, the canvas was reset). An unchanging
// screen so costs the making of its list and no drawing:
//
//     const DrawList& list = presentation.frame(engine);
//     if (redraw.due(list)) { draw(list); present(); }
class RedrawCheck {
public:
    // True when `list` is to be drawn; it then counts as the last one drawn.
    bool due(const DrawList& list);
    // What was drawn is gone: the next list is due whatever it holds.
    void forget() { drawn_.reset(); }

private:
    std::optional<std::uint64_t> drawn_;
};

}  // namespace skypop
