#pragma once

#include <cstring>

namespace skypop {

struct Vec2 {
    float x = 0;
    float y = 0;
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Two floats in one register, so that a move adds and stores a point in one step each.
using Float2 = float __attribute__((vector_size(8)));
inline Float2 loadVec2(const float* xy) {
    Float2 v;
    std::memcpy(&v, xy, sizeof v);
    return v;
}
inline void storeVec2(float* xy, Float2 v) {
    std::memcpy(xy, &v, sizeof v);
}

}  // namespace skypop
