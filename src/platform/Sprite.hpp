#pragma once
// A sprite is named by its id; the front ends draw it (the art is code, per id).

#include <string>

namespace skypop {

struct Sprite {
    std::string id;
    bool operator==(const Sprite&) const = default;
    bool empty() const { return id.empty(); }
};

}  // namespace skypop
