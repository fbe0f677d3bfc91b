#include "platform/BroadPhase.hpp"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace skypop {

namespace {
// Four boxes at a time where the processor has SSE, against each handler; `Fixed` handlers
// (one or two, the usual walls) get a loop of their own, and boxes that all sit at their
// objects' positions one that reads no offsets.
template <std::size_t Fixed, bool Offsets>
std::size_t candidatesOf(const WorldBoxes& boxes, std::size_t i, std::size_t n,
                         const WorldBox* handlers, std::size_t count, std::uint32_t* out) {
    if constexpr (Fixed > 0) count = Fixed;
    const Vec3* const* at = boxes.at.data();
    const float *oxs = boxes.ox.data(), *oys = boxes.oy.data();
    const float *hxs = boxes.hx.data(), *hys = boxes.hy.data();
    std::size_t k = 0;
#if defined(__SSE2__)
    struct Lanes {
        __m128 cx, cy, hx, hy;
    };
    Lanes wide[kBroadPhaseHandlers];
    for (std::size_t h = 0; h < count; ++h) {
        const WorldBox& w = handlers[h];
        wide[h] = {_mm_set1_ps(w.cx), _mm_set1_ps(w.cy), _mm_set1_ps(w.hx), _mm_set1_ps(w.hy)};
    }
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    // A position's x and y lie side by side: four loads of a pair, rather than eight of a float,
    // and two shuffles part them into the x's and the y's.
    static_assert(offsetof(Vec3, y) == offsetof(Vec3, x) + sizeof(float));
    auto pair = [](__m128 into, const Vec3* p, bool high) {
        const auto* xy = reinterpret_cast<const __m64*>(&p->x);
        return high ? _mm_loadh_pi(into, xy) : _mm_loadl_pi(into, xy);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128 xy01 = pair(pair(_mm_setzero_ps(), at[i], false), at[i + 1], true);
        const __m128 xy23 = pair(pair(_mm_setzero_ps(), at[i + 2], false), at[i + 3], true);
        __m128 cx = _mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(2, 0, 2, 0));
        __m128 cy = _mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(3, 1, 3, 1));
        if constexpr (Offsets) {
            cx = _mm_add_ps(cx, _mm_loadu_ps(oxs + i));
            cy = _mm_add_ps(cy, _mm_loadu_ps(oys + i));
        }
        const __m128 hx = _mm_loadu_ps(hxs + i), hy = _mm_loadu_ps(hys + i);
        __m128 hit = _mm_setzero_ps();
        for (std::size_t h = 0; h < count; ++h) {
            const Lanes& w = wide[h];
            const __m128 dx = _mm_and_ps(_mm_sub_ps(cx, w.cx), magnitude);
            const __m128 dy = _mm_and_ps(_mm_sub_ps(cy, w.cy), magnitude);
            const __m128 inX = _mm_cmple_ps(dx, _mm_add_ps(hx, w.hx));
            const __m128 inY = _mm_cmple_ps(dy, _mm_add_ps(hy, w.hy));
            hit = _mm_or_ps(hit, _mm_and_ps(inX, inY));
        }
        // Most groups of four meet nothing: writing their indexes only then costs less than
        // writing every index and counting the hits.
        if (const auto mask = static_cast<std::uint32_t>(_mm_movemask_ps(hit)); mask != 0) {
            for (std::uint32_t lane = 0; lane < 4; ++lane) {
                out[k] = static_cast<std::uint32_t>(i + lane);
                k += (mask >> lane) & 1u;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        const WorldBox b = boxes[i];
        bool hit = false;
        for (std::size_t h = 0; h < count; ++h) hit |= b.overlaps(handlers[h]);
        out[k] = static_cast<std::uint32_t>(i);
        k += hit ? 1 : 0;
    }
    return k;
}

template <bool Offsets>
std::size_t byHandlerCount(const WorldBoxes& boxes, std::size_t from, std::size_t to,
                           std::span<const WorldBox> handlers, std::uint32_t* out) {
    const WorldBox* h = handlers.data();
    if (handlers.size() == 1) return candidatesOf<1, Offsets>(boxes, from, to, h, 1, out);
    if (handlers.size() == 2) return candidatesOf<2, Offsets>(boxes, from, to, h, 2, out);
    return candidatesOf<0, Offsets>(boxes, from, to, h, handlers.size(), out);
}
}  // namespace

std::size_t broadPhase(const WorldBoxes& boxes, std::size_t from, std::size_t to,
                       std::span<const WorldBox> handlers, bool offsets,
                       std::uint32_t* candidates) {
    return offsets ? byHandlerCount<true>(boxes, from, to, handlers, candidates)
                   : byHandlerCount<false>(boxes, from, to, handlers, candidates);
}

}  // namespace skypop
