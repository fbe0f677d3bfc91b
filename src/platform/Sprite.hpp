#pragma once
// A sprite is named by its id; the front ends draw it (the art is code, per id). Its key, a
// hash of the id made once with the sprite (when the scene is built, or a field is set), is
// what the draw path names and finds the art by, so that drawing a frame reads no id's
// letters. Change a sprite by assigning a whole one, which brings its key along.

#include <cstdint>
#include <string>
#include <string_view>

namespace skypop {

using SpriteKey = std::uint64_t;

// 64-bit FNV-1a: the art's few dozen short ids get keys of their own (a test checks them).
constexpr SpriteKey spriteKey(std::string_view id) {
    SpriteKey h = 0xcbf29ce484222325ull;
    for (const char c : id) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

struct Sprite {
    Sprite() = default;
    Sprite(std::string name) : id(std::move(name)), key(spriteKey(id)) {}
    Sprite(const char* name) : Sprite(std::string(name)) {}

    std::string id;
    SpriteKey key = spriteKey("");

    bool operator==(const Sprite& o) const { return key == o.key && id == o.id; }
    bool empty() const { return id.empty(); }
};

}  // namespace skypop
