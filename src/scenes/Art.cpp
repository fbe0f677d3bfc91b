/*
 * Draws the game's pictures in code, with no image files read: a sprite id picks a painter, and
 * the painter builds the picture from layered shapes. A painter first chooses a mapping from
 * design units to pixels, then calls fill from back to front, since later shapes cover earlier
 * ones. Each shape is a signed distance function, which fill turns into edge coverage and blends
 * into a float buffer with premultiplied colour. finish then converts that buffer to
 * straight-alpha bytes. Drawing keeps no state between calls, so the same id and size give the
 * same picture, whole or in bands of rows.
 */
#include "scenes/Art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace skypop {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// --- Colours: straight RGBA in 0..1.

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// Takes a packed 0xRRGGBB value; alpha is passed separately. For example 0xFF8C1A gives r = 1, g =
// 140/255 = 0.549 and b = 26/255 = 0.102.
Colour hex(std::uint32_t rgb, float alpha = 1) {
    return {float((rgb >> 16) & 0xff) / 255, float((rgb >> 8) & 0xff) / 255,
            float(rgb & 0xff) / 255, alpha};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A channel from 0 to 1 as a byte, rounded as std::lround rounds (halves up), to the same byte
// for every float, but without a call to the C library for each channel of each pixel (in the
// browser build the largest share of finishing a picture).
std::uint8_t toByte(float v) {
    // Clamping first keeps the cast within 0 to 255. An input of 0.5 scales to 127.5, splits into
    // 127 and 0.5, and becomes 128. Testing the fraction is needed because adding 0.5 before
    // truncating would go wrong just under a half: in float, 0.49999997 + 0.5 comes out as 1.
    const float scaled = clamp01(v) * 255;
    const float whole = std::trunc(scaled);
    return std::uint8_t(whole + (scaled - whole >= 0.5f ? 1.0f : 0.0f));
}

// Gives 0 up to edge0 and 1 from edge1 on, with a flat slope at both ends so that shading shows no
// crease. The edges must differ, or the division has a zero divisor. With edges 0 and 0.5, x =
// 0.125 gives t = 0.25 and a result of 0.15625.
float smoothstep(float edge0, float edge1, float x) {
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Blends alpha along with the colour and does not clamp t: a value outside 0 to 1 runs past the
// two colours, so callers pass a ratio already in range or a smoothstep.
Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The target takes the alpha of c, so only the colour moves and a translucent input stays as
// translucent as it was.
Colour lighter(Colour c, float t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Colour darker(Colour c, float t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Colour withAlpha(Colour c, float a) {
    return {c.r, c.g, c.b, a};
}

// --- Signed distances (negative inside), in the units of the design space.

struct P {
    float x = 0, y = 0;
};

P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}

P operator*(P a, float s) {
    return {a.x * s, a.y * s};
}
float dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float length(P a) {
    return std::sqrt(dot(a, a));
}

// Rows count downwards here, so a positive angle looks clockwise on the picture.
P rotate(P p, P centre, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    const P d = p - centre;
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

float circle(P p, P c, float r) {
    return length(p - c) - r;
}

// An ellipse, close enough to a true distance near its edge for one-pixel smoothing.
float ellipse(P p, P c, P r) {
    // k0 is 1 on the edge and k1 measures how fast it changes there, so the quotient approximates
    // a distance. With equal radii r it reduces exactly to length(d) - r. Both radii must be above
    // zero.
    const P d = p - c;
    const float k0 = length({d.x / r.x, d.y / r.y});
    const float k1 = length({d.x / (r.x * r.x), d.y / (r.y * r.y)});
    // At the exact centre k0 and k1 are both 0; the fallback avoids 0/0 and returns the depth to
    // the nearest edge.
    return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(r.x, r.y);
}

// The argument half is the distance from the centre to a side, not the full size. The code
// measures to a box shrunk by the radius and then subtracts the radius, which rounds the corners.
float roundBox(P p, P c, P half, float radius) {
    // A radius above the smaller half-size would make the shrunken box negative. The cap turns
    // such a box into a pill, or a circle if it is square.
    radius = std::min({radius, half.x, half.y});
    const float qx = std::fabs(p.x - c.x) - half.x + radius;
    const float qy = std::fabs(p.y - c.y) - half.y + radius;
    return length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) -
           radius;
}

// A line with round ends and half-thickness r. Clamping h keeps the nearest point between a and b,
// and the 1e-9 floor lets a segment of zero length act as a circle around a.
float segment(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    const float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-9f));
    return length(pa - ba * h) - r;
}

template <std::size_t N>
float polygon(P p, const std::array<P, N>& v) {
    // Squared distances are compared through the loop, so a single square root at the end is
    // enough.
    float d = dot(p - v[0], p - v[0]);
    float sign = 1;
    // j trails i by one and starts at the last corner, which closes the outline. Neighbouring
    // corners must differ, as the edge's squared length is a divisor.
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const P b = w - e * clamp01(dot(w, e) / dot(e, e));
        d = std::min(d, dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Each edge that a sideways ray from p crosses flips the sign, so an odd count means
        // inside, whichever way round the corners run. The >= and < pair counts a corner shared by
        // two edges once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// A union whose seam is filled in over a width k, which must not be 0. Where the distances differ
// by k or more this is the plain minimum; where they are equal the result is k/4 lower, so k =
// 0.08 bulges the joint by 0.02.
float smoothUnion(float a, float b, float k) {
    const float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

// A star of `points` tips around c.
template <std::size_t N>
std::array<P, N> starPoints(P c, float outer, float inner, float turn = 0) {
    // N counts corners, not tips: outer and inner corners alternate, so N must be even and
    // starPoints<10> gives five tips, with 36 degrees between corners. The start at -pi/2 points
    // the first tip up.
    std::array<P, N> v;
    for (std::size_t i = 0; i < N; ++i) {
        const float angle = -kPi / 2 + turn + float(i) * kPi * 2 / float(N);
        const float r = i % 2 == 0 ? outer : inner;
        v[i] = {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
    }
    return v;
}

// --- The canvas: shapes are painted over it with coverage from their distance, so every
// edge is anti-aliased over about one pixel whatever the size.

struct Box {
    float x0, y0, x1, y1;
};

// A canvas may hold only a band of the picture's rows: the shapes are laid out on the whole
// picture and painted where they cross the band.
class Canvas {
public:
    // Sizes below 1 become 1, so there is a pixel to lay out on. A negative row count means down
    // to the last row, and a band that runs past the end is cut: with height 100, first row 90 and
    // 20 rows, rows 90 to 99 are held.
    Canvas(int width, int height, int firstRow = 0, int rows = -1)
        : width_(std::max(width, 1)),
          height_(std::max(height, 1)),
          firstRow_(std::clamp(firstRow, 0, height_)),
          endRow_(rows < 0 ? height_ : std::clamp(firstRow_ + rows, firstRow_, height_)),
          pixels_(std::size_t(width_) * (endRow_ - firstRow_) * 4, 0.0f) {}

    int width() const { return width_; }
    int height() const { return height_; }

    // Design space: `span` design units across the fitted box, centred in the picture.
    void fit(float designWidth, float designHeight) {
        // One scale serves both axes, so shapes are never squashed; the spare room is split
        // evenly. A 0.8 by 1 design in 100 by 100 pixels gets scale min(125, 100) = 100 and
        // originX (100 - 80) / 2 = 10.
        scale_ = std::min(width_ / designWidth, height_ / designHeight);
        originX_ = (width_ - designWidth * scale_) / 2;
        originY_ = (height_ - designHeight * scale_) / 2;
    }
    // Design space: `designWidth` x `designHeight` units fitted into a box of pixels.
    void fitInto(Box pixels, float designWidth, float designHeight) {
        scale_ =
            std::min((pixels.x1 - pixels.x0) / designWidth, (pixels.y1 - pixels.y0) / designHeight);
        originX_ = pixels.x0 + ((pixels.x1 - pixels.x0) - designWidth * scale_) / 2;
        originY_ = pixels.y0 + ((pixels.y1 - pixels.y0) - designHeight * scale_) / 2;
    }
    // Design space = pixels.
    void pixels() {
        scale_ = 1;
        originX_ = originY_ = 0;
    }
    // Pixels per design unit. The soft argument of fill is in pixels, so painters multiply a
    // design width by this to make a blur grow with the picture.
    float scale() const { return scale_; }

    // Paints `paint(q)` where `shape(q)` < 0, q in design units; `soft` widens the edge (in
    // pixels) for blurry shapes such as glows and clouds.
    template <class Shape, class Paint>
    void fill(Box bounds, Shape&& shape, Paint&& paint, float soft = 1.0f) {
        // Bounds limit which pixels are visited, so they must enclose the shape or it is cut off;
        // soft is added to leave room for the blurred edge. Rows are clipped to the band but keep
        // their number in the whole picture, which is why a band matches the same rows of a full
        // drawing.
        const int x0 = std::max(0, int(std::floor(originX_ + bounds.x0 * scale_ - soft)));
        const int y0 = std::max(firstRow_, int(std::floor(originY_ + bounds.y0 * scale_ - soft)));
        const int x1 = std::min(width_, int(std::ceil(originX_ + bounds.x1 * scale_ + soft)));
        const int y1 = std::min(endRow_, int(std::ceil(originY_ + bounds.y1 * scale_ + soft)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Samples at the pixel's centre, hence the 0.5, and undoes the mapping: with scale
                // 100 and origin 10, column 10 is at 0.005 design units.
                const P q{(x + 0.5f - originX_) / scale_, (y + 0.5f - originY_) / scale_};
                const float d = shape(q) * scale_;
                // The edge itself gets half coverage, which reaches 1 at soft/2 pixels inside and
                // 0 at soft/2 outside. With soft = 1, a distance of -0.25 gives 0.75. A soft of 0
                // would divide by zero.
                const float coverage = clamp01(0.5f - d / soft);
                if (coverage <= 0) continue;
                blend(x, y, paint(q), coverage);
            }
        }
    }

    template <class Shape>
    void fill(Box bounds, Shape&& shape, Colour colour, float soft = 1.0f) {
        fill(
            bounds, std::forward<Shape>(shape), [colour](P) { return colour; }, soft);
    }

    // Returns only the band's rows, so the picture's height is that of the band.
    Picture finish() const {
        Picture out{width_, endRow_ - firstRow_, std::vector<std::uint8_t>(pixels_.size())};
        for (std::size_t i = 0; i < pixels_.size(); i += 4) {
            const float a = pixels_[i + 3];
            for (std::size_t k = 0; k < 3; ++k) {
                // Divides the alpha back out: white at half coverage is stored as 0.5 and becomes
                // 1 again, with alpha kept at 0.5. A fully clear pixel has nothing to divide by
                // and becomes clear black.
                const float straight = a > 0 ? pixels_[i + k] / a : 0;
                out.rgba[i + k] = toByte(straight);
            }
            out.rgba[i + 3] = toByte(a);
        }
        return out;
    }

private:
    void blend(int x, int y, Colour c, float coverage) {
        // y is a row of the whole picture and must lie in the band, which the clipping in fill
        // ensures; the buffer starts at firstRow_.
        float* px = &pixels_[(std::size_t(y - firstRow_) * width_ + x) * 4];
        const float a = clamp01(c.a * coverage);
        // Source-over blending. Since stored colour is already multiplied by its alpha, an
        // untouched pixel adds no dark fringe to the first shape painted on it.
        px[0] = c.r * a + px[0] * (1 - a);
        px[1] = c.g * a + px[1] * (1 - a);
        px[2] = c.b * a + px[2] * (1 - a);
        px[3] = a + px[3] * (1 - a);
    }

    // The constructor sets height_, firstRow_, endRow_ and pixels_ from the ones before them, and
    // members are initialised in the order declared here, so this order must stay.
    int width_;
    int height_;
    int firstRow_;  // the band of rows held
    int endRow_;
    std::vector<float> pixels_;  // premultiplied, the band's rows
    float scale_ = 1;
    float originX_ = 0;
    float originY_ = 0;
};

// Bounds for painters that work in a 1 by 1 design space; whatever a shape has beyond it, past the
// soft margin, is not painted.
const Box kUnit{0, 0, 1, 1};

// A soft white gleam: the glossy look of balloons, coins and tokens.
void gleam(Canvas& c, P centre, P radii, float turn, float alpha) {
    // Uses radii.y in both directions because the ellipse is turned. This holds the whole shape
    // only while radii.y is the longer radius, as it is for the callers here.
    const Box b{centre.x - radii.y, centre.y - radii.y, centre.x + radii.y, centre.y + radii.y};
    c.fill(
        b, [&](P q) { return ellipse(rotate(q, centre, -turn), centre, radii); },
        [&](P q) {
            // The sample point is turned by -turn, which makes the ellipse appear turned by +turn.
            // t reaches 1 at the long tips, where the alpha has fallen to 40 percent of its centre
            // value.
            const float t = length(rotate(q, centre, -turn) - centre) / std::max(radii.x, radii.y);
            return Colour{1, 1, 1, alpha * (1 - 0.6f * t)};
        },
        std::max(1.0f, radii.x * c.scale() * 0.25f));
}

// --- Balloons.

struct BalloonKind {
    std::string_view id;
    std::uint32_t body;
};

// The body colours serve both the painter and balloonColour. drawSpriteRows searches these ids
// before kArt, so a balloon id repeated there would never be reached.
constexpr std::array<BalloonKind, 5> kBalloons{{{"balloon_red", 0xE8333B},
                                                {"balloon_blue", 0x2D7BE5},
                                                {"balloon_green", 0x35B04A},
                                                {"balloon_yellow", 0xF7C51E},
                                                {"balloon_purple", 0x9146D0}}};

float balloonBody(P q) {
    // In the 0.8 by 1 balloon space the ellipse ends at y = 0.37 + 0.36 = 0.73, and the triangle
    // below draws it out to a point near 0.76, where the knot sits.
    const float round = ellipse(q, {0.40f, 0.37f}, {0.37f, 0.36f});
    const float taper =
        polygon(q, std::array<P, 3>{{{0.25f, 0.52f}, {0.55f, 0.52f}, {0.40f, 0.76f}}});
    return smoothUnion(round, taper, 0.08f);
}

// Approximates a sine wave by 12 short straight pieces, each starting where the last one ended,
// from y = 0.79 down to 0.995.
void drawString(Canvas& c) {
    const Colour string = hex(0xF4F4F4, 0.95f);
    P last{0.40f, 0.79f};
    for (int i = 1; i <= 12; ++i) {
        const float t = float(i) / 12;
        const P next{0.40f + 0.03f * std::sin(t * kPi * 2.2f), 0.79f + 0.205f * t};
        const P a = last;
        c.fill(
            {std::min(a.x, next.x) - 0.02f, a.y - 0.02f, std::max(a.x, next.x) + 0.02f,
             next.y + 0.02f},
            [&](P q) { return segment(q, a, next, std::max(0.0065f, 0.6f / c.scale())); }, string);
        last = next;
    }
}

void drawBalloon(Canvas& c, Colour base) {
    c.fit(0.8f, 1.0f);
    // The string goes first so that the knot, painted later, covers its upper end.
    drawString(c);
    const Colour light = lighter(base, 0.45f), dark = darker(base, 0.38f);
    const P lamp{0.27f, 0.22f};
    // Shades by distance from the lamp point at the upper left: light fades into the base colour
    // within 0.31 units, and the dark shade sets in from about 0.34. balloonBody is called again
    // for the depth below the edge, which confines the rim to the outer 0.05 units.
    c.fill({0, 0, 0.8f, 0.8f}, balloonBody, [&](P q) {
        const float t = length(q - lamp) / 0.62f;
        Colour col = mix(light, base, smoothstep(0.0f, 0.5f, t));
        col = mix(col, dark, smoothstep(0.55f, 1.05f, t));
        // A darker rim rounds the body off.
        return mix(col, darker(base, 0.5f), 0.5f * smoothstep(-0.05f, 0.0f, balloonBody(q)));
    });
    // The knot.
    const std::array<P, 4> knot{
        {{0.365f, 0.745f}, {0.435f, 0.745f}, {0.45f, 0.80f}, {0.35f, 0.80f}}};
    // Subtracting from a distance grows a shape and rounds its corners, and adding shrinks it. The
    // painters below use this for outlines and inner faces.
    c.fill(
        {0.3f, 0.72f, 0.5f, 0.82f}, [&](P q) { return polygon(q, knot) - 0.006f; },
        darker(base, 0.25f));
    gleam(c, {0.25f, 0.22f}, {0.065f, 0.125f}, 0.65f, 0.85f);
    c.fill(
        {0.3f, 0.08f, 0.42f, 0.18f},
        [](P q) {
            return circle(q, {0.355f, 0.125f}, 0.026f);
        },
        Colour{1, 1, 1, 0.8f});
    // A faint reflected light low on the far side.
    c.fill(
        {0.45f, 0.35f, 0.8f, 0.75f},
        [](P q) {
            // The absolute value of a distance, less a half-width, leaves just a line along the
            // edge: here a ring of radius 0.30 and thickness 0.024, which the paint fades out
            // except at the lower right.
            return std::fabs(circle(q, {0.40f, 0.37f}, 0.30f)) - 0.012f;
        },
        [](P q) {
            const float side = smoothstep(0.45f, 0.62f, q.x) * smoothstep(0.30f, 0.48f, q.y);
            return Colour{1, 1, 1, 0.28f * side};
        },
        2.0f);
}

// --- Pickups and effects.

// A round token in the unit box: a rim, and a face shading from `top` to `bottom`.
void disc(Canvas& c, Colour rim, float face, std::uint32_t top, std::uint32_t bottom) {
    // Sets the unit mapping, so callers add their details in the same space without calling fit
    // again. The face is painted over the rim and must stay below radius 0.47 for the rim to show.
    c.fit(1, 1);
    const P m{0.5f, 0.5f};
    c.fill(
        kUnit, [&](P q) { return circle(q, m, 0.47f); }, rim);
    c.fill(
        kUnit, [&](P q) { return circle(q, m, face); },
        [&](P q) { return mix(hex(top), hex(bottom), smoothstep(0.1f, 0.9f, q.y)); });
}

void drawCoin(Canvas& c) {
    disc(c, hex(0xB97A06), 0.42f, 0xFFE680, 0xF2AE00);
    const P m{0.5f, 0.5f};
    c.fill(
        kUnit, [&](P q) { return std::fabs(circle(q, m, 0.33f)) - 0.02f; }, hex(0xD48F00, 0.8f));
    const auto star = starPoints<10>({0.5f, 0.53f}, 0.21f, 0.09f);
    // The same star set 0.025 lower and painted first, so only a sliver shows below the bright
    // one.
    const auto shadow = starPoints<10>({0.5f, 0.555f}, 0.21f, 0.09f);
    c.fill(
        kUnit, [&](P q) { return polygon(q, shadow) - 0.01f; }, hex(0xC98500, 0.9f));
    c.fill(
        kUnit, [&](P q) { return polygon(q, star) - 0.01f; }, hex(0xFFF4BF));
    gleam(c, {0.32f, 0.28f}, {0.07f, 0.14f}, 0.8f, 0.6f);
}

void drawCredit(Canvas& c) {
    disc(c, Colour{1, 1, 1, 1}, 0.41f, 0xFF5F8F, 0xC2185B);
    const std::array<P, 3> play{{{0.41f, 0.32f}, {0.41f, 0.68f}, {0.71f, 0.50f}}};
    c.fill(
        kUnit, [&](P q) { return polygon(q, play) - 0.03f; }, Colour{1, 1, 1, 1});
    gleam(c, {0.31f, 0.27f}, {0.06f, 0.13f}, 0.8f, 0.45f);
}

void drawExplosion(Canvas& c) {
    c.fit(1, 1);
    const P m{0.5f, 0.5f};
    c.fill(
        kUnit, [&](P q) { return circle(q, m, 0.40f); }, hex(0xFF8C1A, 0.45f), c.scale() * 0.12f);
    // 22 corners make 11 spikes. The sine varies their length without a random source, so each
    // drawing is identical. A longer outer spike gets a shorter inner one, and the inner shape is
    // turned by 0.14, about half a corner step, so the two do not line up.
    std::array<P, 22> outer{}, inner{};
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const float angle = float(i) * kPi * 2 / float(outer.size());
        const float jag = 0.06f * std::sin(float(i) * 2.7f);
        const float ro = i % 2 == 0 ? 0.46f + jag : 0.29f;
        const float ri = i % 2 == 0 ? 0.33f - jag : 0.20f;
        outer[i] = {0.5f + ro * std::cos(angle), 0.5f + ro * std::sin(angle)};
        inner[i] = {0.5f + ri * std::cos(angle + 0.14f), 0.5f + ri * std::sin(angle + 0.14f)};
    }
    c.fill(
        kUnit, [&](P q) { return polygon(q, outer); },
        [&](P q) {
            return mix(hex(0xFFB000), hex(0xE23D12), smoothstep(0.1f, 0.46f, length(q - m)));
        });
    c.fill(
        kUnit, [&](P q) { return polygon(q, inner); }, hex(0xFFD84A));
    c.fill(
        kUnit, [&](P q) { return circle(q, m, 0.13f); }, hex(0xFFFBE0), c.scale() * 0.04f);
    for (int i = 0; i < 8; ++i) {
        const float angle = 0.4f + float(i) * kPi / 4;
        const P spark{0.5f + 0.47f * std::cos(angle), 0.5f + 0.47f * std::sin(angle)};
        c.fill(
            kUnit, [&](P q) { return circle(q, spark, 0.022f); }, hex(0xFFE27A));
    }
}

// The corners follow the outline, and polygon joins the last to the first; changing their order
// would make edges cross.
constexpr std::array<P, 7> kBolt{{{0.42f, 0.02f},
                                  {0.70f, 0.02f},
                                  {0.55f, 0.38f},
                                  {0.74f, 0.38f},
                                  {0.30f, 0.98f},
                                  {0.43f, 0.53f},
                                  {0.25f, 0.53f}}};

// Does not set a mapping: the caller must have called fit(1, 1) first.
void drawBolt(Canvas& c, bool outlined) {
    if (outlined)
        c.fill(
            kUnit, [](P q) { return polygon(q, kBolt) - 0.035f; }, hex(0x8A5A00));
    c.fill(
        kUnit, [](P q) { return polygon(q, kBolt); },
        [](P q) { return mix(hex(0xFFF27A), hex(0xFFB800), smoothstep(0.0f, 1.0f, q.y)); });
    c.fill(
        kUnit, [](P q) { return polygon(q, kBolt) + 0.045f; }, hex(0xFFFDE8, 0.9f));
}

void drawThunder(Canvas& c) {
    c.fit(1, 1);
    c.fill(
        kUnit, [](P q) { return polygon(q, kBolt) - 0.09f; }, hex(0x9FD4FF, 0.45f),
        c.scale() * 0.1f);
    // Side forks make it read as a strike, not an icon.
    const P fork1a{0.36f, 0.72f}, fork1b{0.16f, 0.86f}, fork2a{0.62f, 0.26f}, fork2b{0.84f, 0.34f};
    c.fill(
        kUnit, [&](P q) { return segment(q, fork1a, fork1b, 0.018f); }, hex(0xFFF3A0));
    c.fill(
        kUnit, [&](P q) { return segment(q, fork2a, fork2b, 0.016f); }, hex(0xFFF3A0));
    drawBolt(c, false);
}

void drawSpark(Canvas& c) {
    c.fit(1, 1);
    c.fill(
        kUnit,
        [](P q) {
            return circle(q, {0.5f, 0.5f}, 0.46f);
        },
        [](P q) {
            // Solid white up to 30 percent of the radius, then fading to clear at the edge, so no
            // hard rim shows.
            const float t = length(q - P{0.5f, 0.5f}) / 0.46f;
            return Colour{1, 1, 1, 1 - smoothstep(0.3f, 1.0f, t)};
        });
}

// A thin soft ring: the shock of a pop.
void drawRing(Canvas& c) {
    c.fit(1, 1);
    c.fill(
        kUnit,
        [](P q) {
            return std::fabs(circle(q, {0.5f, 0.5f}, 0.43f)) - 0.035f;
        },
        Colour{1, 1, 1, 1}, std::max(1.0f, c.scale() * 0.02f));
}

// --- The sky: a gradient with soft clouds and distant hills; it stretches to any size while
// the clouds keep their shape.

struct Cloud {
    // x and y are fractions of the picture's width and height; size is a factor applied to the
    // height alone in drawSky.
    float x, y, size;
};

constexpr std::array<Cloud, 7> kClouds{{{0.10f, 0.16f, 1.0f},
                                        {0.38f, 0.08f, 0.7f},
                                        {0.74f, 0.18f, 1.2f},
                                        {0.24f, 0.42f, 0.75f},
                                        {0.90f, 0.47f, 0.85f},
                                        {0.58f, 0.60f, 1.0f},
                                        {0.08f, 0.70f, 0.8f}}};

// A flat base with three overlapping puffs. Lengths scale with s, including the blend width, so a
// cloud looks the same at any size.
float cloudShape(P q, P at, float s) {
    float d = roundBox(q, {at.x, at.y + 0.03f * s}, {0.15f * s, 0.035f * s}, 0.035f * s);
    d = smoothUnion(d, circle(q, {at.x - 0.08f * s, at.y}, 0.055f * s), 0.02f * s);
    d = smoothUnion(d, circle(q, {at.x - 0.01f * s, at.y - 0.03f * s}, 0.075f * s), 0.02f * s);
    d = smoothUnion(d, circle(q, {at.x + 0.08f * s, at.y - 0.005f * s}, 0.06f * s), 0.02f * s);
    return d;
}

void drawSky(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.pixels();
    const Box all{0, 0, w, h};
    // A distance far below zero gives full coverage everywhere. This opaque first layer is what
    // lets opaqueArt report the sky as having no clear pixels.
    c.fill(
        all, [](P) { return -1e6f; },
        [h](P q) {
            // Two gradients that meet in the middle colour at 55 percent of the height, so there
            // is no visible step.
            const float t = q.y / h;
            const Colour top = hex(0x3A8EE6), middle = hex(0x7CC4F6), bottom = hex(0xD8F1FF);
            return t < 0.55f ? mix(top, middle, t / 0.55f)
                             : mix(middle, bottom, (t - 0.55f) / 0.45f);
        });
    const P sun{w * 0.86f, h * 0.10f};
    c.fill(
        all, [&](P q) { return circle(q, sun, h * 0.30f); },
        [&](P q) {
            const float t = length(q - sun) / (h * 0.30f);
            // The squared falloff reaches 0 at the glow's radius, so its circle leaves no edge.
            // Halfway out the alpha is 0.45 * 0.25 = 0.11.
            return Colour{1, 0.97f, 0.85f, 0.45f * (1 - t) * (1 - t)};
        });
    for (const Cloud& cloud : kClouds) {
        const P at{cloud.x * w, cloud.y * h};
        // Taken from the height, so a wider picture spreads the clouds apart but does not stretch
        // them. At height 500 a size of 1 gives s = 400 and a base 0.3 * 400 = 120 pixels wide.
        const float s = cloud.size * h * 0.8f;
        const Box b{at.x - 0.25f * s, at.y - 0.15f * s, at.x + 0.25f * s, at.y + 0.1f * s};
        c.fill(
            b, [&](P q) { return cloudShape(q, at, s); },
            [&](P q) {
                const float t = smoothstep(at.y - 0.1f * s, at.y + 0.07f * s, q.y);
                return withAlpha(mix(hex(0xFFFFFF), hex(0xDCE9F7), t), 0.72f);
            },
            std::max(1.5f, 0.006f * s));
    }
    // Two rows of hills: where the balloons come from.
    const auto hills = [&](float base, float amp, float phase, Colour col) {
        // Crests rise at most 1.3 amp above base, so bounds starting at 2 amp do not cut them.
        c.fill(
            {0, h * (base - amp * 2), w, h},
            [&](P q) {
                // Divided by the height, not the width, so a wide picture shows more hills rather
                // than longer ones.
                const float x = q.x / h;
                const float top = h * (base - amp * (0.6f + 0.4f * std::sin(x * 3.1f + phase)) -
                                       amp * 0.3f * std::sin(x * 7.3f + phase * 2));
                // The vertical gap to the crest rather than a true distance; on slopes this gentle
                // the edge still comes out smooth.
                return top - q.y;
            },
            col);
    };
    hills(0.93f, 0.05f, 0.6f, hex(0x9FD8B4, 0.9f));
    hills(0.98f, 0.045f, 2.1f, hex(0x74C48F));
}

// --- Interface pieces, drawn in pixels so corners stay round at any stretch.

// A rounded box with a soft shadow and a light rim, in a colour from top to bottom.
void drawPanel(Canvas& c, Colour top, Colour bottom, Colour rim) {
    const float w = float(c.width()), h = float(c.height());
    c.pixels();
    const float r = std::min(std::min(w, h) * 0.08f, 48.0f);
    // The margin leaves room for the shadow. For a 400 by 300 panel r is 24 and inset 6, so the
    // shadow drops 3.6 pixels and blurs over 9.
    const float inset = std::max(2.0f, std::min(w, h) * 0.02f);
    const P m{w / 2, h / 2};
    const P half{w / 2 - inset, h / 2 - inset};
    const Box all{0, 0, w, h};
    c.fill(
        all,
        [&](P q) {
            return roundBox(q, {m.x, m.y + inset * 0.6f}, half, r);
        },
        Colour{0.05f, 0.08f, 0.2f, 0.45f}, inset * 1.5f);
    c.fill(
        all, [&](P q) { return roundBox(q, m, half, r); },
        [&](P q) { return mix(top, bottom, q.y / h); });
    // Shifting the distance by 2.5 and keeping 1.5 on either side paints a line from 1 to 4 pixels
    // inside the edge, at any panel size.
    c.fill(
        all, [&](P q) { return std::fabs(roundBox(q, m, half, r) + 2.5f) - 1.5f; }, rim);
}

void drawPanel(Canvas& c) {
    drawPanel(c, hex(0x33488A), hex(0x1E2B58), hex(0x9CC2FF, 0.85f));
}

// A lighter box that sits on a panel: a shop offer, an item of the inventory.
void drawCard(Canvas& c) {
    drawPanel(c, hex(0x5573C8), hex(0x3D549E), hex(0xC4D8FF, 0.9f));
}

// The palettes below fill this by position, so their values must follow the order of these fields.
struct ButtonColours {
    std::uint32_t lip, top, bottom, pressedTop, pressedBottom;
};
constexpr ButtonColours kOrange{0xB9511A, 0xFFCB52, 0xFF8A1F, 0xF2A531, 0xE0731A};
constexpr ButtonColours kSlate{0x39425C, 0x8C97B4, 0x66708E, 0x7C87A4, 0x596380};

void drawButton(Canvas& c, bool pressed, const ButtonColours& colours = kOrange) {
    const float w = float(c.width()), h = float(c.height());
    c.pixels();
    const float lip = std::max(2.0f, h * 0.09f);
    const float r = std::min(h * 0.32f, w * 0.32f);
    const float inset = std::max(1.0f, h * 0.03f);
    // A pressed face moves down by three quarters of the lip. At h = 100 the lip is 9 and inset 3:
    // the face covers 3 to 88 at rest and 9.75 to 94.75 when pressed, over a lip shape that ends
    // at 97.
    const float faceTop = inset + (pressed ? lip * 0.75f : 0);
    const float faceBottom = h - inset - lip;
    const P lipCentre{w / 2, (inset + lip + h - inset) / 2};
    const P lipHalf{w / 2 - inset, (h - 2 * inset - lip) / 2};
    // faceBottom is the bottom at rest. The added 0.75 lip here and in faceHalf moves it down as
    // far as the top, so the face keeps its height when pressed.
    const P faceCentre{w / 2, (faceTop + faceBottom + (pressed ? lip * 0.75f : 0)) / 2};
    const P faceHalf{w / 2 - inset, (faceBottom - faceTop + (pressed ? lip * 0.75f : 0)) / 2};
    const Box all{0, 0, w, h};
    c.fill(
        all, [&](P q) { return roundBox(q, lipCentre, lipHalf, r); }, hex(colours.lip));
    const Colour top = hex(pressed ? colours.pressedTop : colours.top);
    const Colour bottom = hex(pressed ? colours.pressedBottom : colours.bottom);
    c.fill(
        all, [&](P q) { return roundBox(q, faceCentre, faceHalf, r); },
        [&](P q) {
            return mix(top, bottom,
                       smoothstep(faceCentre.y - faceHalf.y, faceCentre.y + faceHalf.y, q.y));
        });
    // Gloss on the upper half of the face.
    const P glossHalf{faceHalf.x - inset * 3, faceHalf.y * 0.42f};
    // The gloss spans from 87 to 3 percent of the half-height above the centre, so it stays inside
    // the face and moves with it when pressed.
    const P glossCentre{faceCentre.x, faceCentre.y - faceHalf.y * 0.45f};
    c.fill(
        all, [&](P q) { return roundBox(q, glossCentre, glossHalf, r * 0.7f); },
        Colour{1, 1, 1, pressed ? 0.10f : 0.22f});
}

void drawWall(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.pixels();
    const float r = std::min(w, h) * 0.4f;
    const Box all{0, 0, w, h};
    const float band = std::max(6.0f, std::min(w, h) * 0.8f);
    c.fill(
        all,
        [&](P q) {
            return roundBox(q, {w / 2, h / 2}, {w / 2, h / 2}, r);
        },
        [&](P q) {
            // x + y is constant along a diagonal, so the remainder makes slanted stripes: the
            // first half of each band is light and the second dark.
            const float stripe = std::fmod(q.x + q.y + 1e4f * band, band) < band / 2 ? 1.0f : 0.0f;
            return mix(hex(0x2A3A6E, 0.55f), hex(0xFFFFFF, 0.55f), 0.35f * stripe);
        });
}

void drawStar(Canvas& c, bool lit) {
    c.fit(1, 1);
    // Both states use the same outline, so a star keeps its size and place when its state changes.
    const auto star = starPoints<10>({0.5f, 0.54f}, 0.47f, 0.21f);
    if (lit) {
        c.fill(
            kUnit, [&](P q) { return polygon(q, star) - 0.02f; }, hex(0xC77700));
        c.fill(
            kUnit, [&](P q) { return polygon(q, star) + 0.025f; },
            [](P q) { return mix(hex(0xFFEE70), hex(0xFFB000), smoothstep(0.1f, 0.9f, q.y)); });
        gleam(c, {0.40f, 0.36f}, {0.05f, 0.11f}, 0.9f, 0.7f);
    } else {
        c.fill(
            kUnit, [&](P q) { return polygon(q, star) - 0.02f; }, hex(0x2E3856, 0.9f));
        c.fill(
            kUnit, [&](P q) { return polygon(q, star) + 0.025f; }, hex(0x66749A, 0.9f));
    }
}

// A padlock in the unit box of the current design space.
void padlock(Canvas& c) {
    c.fill(
        kUnit,
        [](P q) {
            const float ring = std::fabs(roundBox(q, {0.5f, 0.42f}, {0.2f, 0.26f}, 0.2f)) - 0.055f;
            // Taking the maximum of two distances intersects them: the ring is cut off below y =
            // 0.6. The body starts higher, at about 0.44, and is painted later, so it hides the
            // cut ends.
            return std::max(ring, q.y - 0.6f);
        },
        [](P q) { return mix(hex(0xE6ECF3), hex(0x8693A8), smoothstep(0.1f, 0.6f, q.y)); });
    c.fill(
        kUnit,
        [](P q) {
            return roundBox(q, {0.5f, 0.68f}, {0.31f, 0.24f}, 0.07f);
        },
        hex(0xA86A00));
    c.fill(
        kUnit,
        [](P q) {
            return roundBox(q, {0.5f, 0.675f}, {0.28f, 0.21f}, 0.05f);
        },
        [](P q) { return mix(hex(0xFFD75A), hex(0xF0A000), smoothstep(0.45f, 0.9f, q.y)); });
    c.fill(
        kUnit,
        [](P q) {
            const float hole = circle(q, {0.5f, 0.64f}, 0.055f);
            const float slot = polygon(
                q,
                std::array<P, 4>{{{0.47f, 0.66f}, {0.53f, 0.66f}, {0.55f, 0.78f}, {0.45f, 0.78f}}});
            // The minimum of two distances joins them, so hole and slot are painted as one
            // keyhole.
            return std::min(hole, slot);
        },
        hex(0x5A3A00));
}

void drawLock(Canvas& c) {
    c.fit(1, 1);
    padlock(c);
}

// A level still locked: a slate tile with a padlock in its lower right corner, where the
// level's number in the middle leaves room.
void drawLevelLocked(Canvas& c) {
    drawButton(c, false, kSlate);
    const float w = float(c.width()), h = float(c.height());
    // Must follow drawButton, which sets the mapping to pixels. On a 100 by 100 tile the padlock
    // gets the square from (64, 56) to (96, 88).
    c.fitInto({w * 0.64f, h * 0.56f, w * 0.96f, h * 0.88f}, 1, 1);
    padlock(c);
}

// A tick on a green disc: the setting that is chosen.
void drawTick(Canvas& c) {
    disc(c, hex(0x1E7A34), 0.42f, 0x6BDB6F, 0x2EA043);
    const P a{0.28f, 0.52f}, b{0.44f, 0.68f}, d{0.73f, 0.34f};
    c.fill(
        kUnit, [&](P q) { return std::min(segment(q, a, b, 0.065f), segment(q, b, d, 0.065f)); },
        Colour{1, 1, 1, 1});
}

void drawBombIcon(Canvas& c) {
    c.fit(1, 1);
    const P m{0.45f, 0.60f};
    for (int i = 0; i < 6; ++i) {
        const float t0 = float(i) / 6, t1 = float(i + 1) / 6;
        // The fuse runs from (0.60, 0.30) to (0.77, 0.14), ending beside the spark; the sine term
        // bends it in between and is 0 at both ends.
        const auto at = [](float t) {
            return P{0.60f + 0.17f * t, 0.30f - 0.16f * t + 0.05f * std::sin(t * kPi)};
        };
        const P a = at(t0), b = at(t1);
        c.fill(
            kUnit, [&](P q) { return segment(q, a, b, 0.022f); }, hex(0x8B5A2B));
    }
    c.fill(
        kUnit,
        [](P q) {
            return roundBox(rotate(q, {0.59f, 0.32f}, -0.6f), {0.59f, 0.32f}, {0.07f, 0.05f},
                            0.015f);
        },
        hex(0x59606E));
    // Painted after the cap, whose centre is about 0.31 from the ball's centre and so within its
    // radius of 0.34: only the cap's outer part stays visible.
    c.fill(
        kUnit, [&](P q) { return circle(q, m, 0.34f); },
        [&](P q) {
            return mix(hex(0x5A6275), hex(0x14161C),
                       smoothstep(0.0f, 0.45f, length(q - P{0.35f, 0.48f})));
        });
    gleam(c, {0.33f, 0.48f}, {0.045f, 0.09f}, 0.8f, 0.55f);
    const auto spark = starPoints<12>({0.80f, 0.13f}, 0.12f, 0.05f);
    c.fill(
        kUnit, [&](P q) { return polygon(q, spark); }, hex(0xFF9A1F));
    c.fill(
        kUnit,
        [](P q) {
            return circle(q, {0.80f, 0.13f}, 0.035f);
        },
        hex(0xFFF6C8));
}

void drawThunderIcon(Canvas& c) {
    c.fit(1, 1);
    drawBolt(c, true);
}

// Stands in for an id that no table knows, so a misspelt name shows as a plain grey tile rather
// than as nothing.
void drawNeutral(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.pixels();
    const float r = std::min(w, h) * 0.18f;
    const Box all{0, 0, w, h};
    c.fill(
        all,
        [&](P q) {
            return roundBox(q, {w / 2, h / 2}, {w / 2, h / 2}, r);
        },
        hex(0x5C677D));
    const float border = std::max(1.0f, std::min(w, h) * 0.05f);
    c.fill(
        all,
        [&](P q) {
            return roundBox(q, {w / 2, h / 2}, {w / 2 - border, h / 2 - border}, r);
        },
        hex(0x8E9AAF));
}

// Lays `top` over `base` at (x, y), straight alpha over straight alpha.
void over(Picture& base, const Picture& top, int x, int y) {
    for (int row = 0; row < top.height; ++row) {
        for (int col = 0; col < top.width; ++col) {
            const int bx = x + col, by = y + row;
            // Pixels that fall outside the base are skipped, so the upper picture may overhang any
            // side.
            if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
            const std::uint8_t* t = &top.rgba[(std::size_t(row) * top.width + col) * 4];
            std::uint8_t* b = &base.rgba[(std::size_t(by) * base.width + bx) * 4];
            const float ta = t[3] / 255.0f, ba = b[3] / 255.0f;
            const float a = ta + ba * (1 - ta);
            for (int c = 0; c < 3; ++c) {
                // Each colour is weighted by its share of the result and divided by the combined
                // alpha. A value of 200 at alpha 51/255 = 0.2 over an opaque 100 gives 40 + 80 =
                // 120.
                const float mixed = a > 0 ? (t[c] * ta + b[c] * ba * (1 - ta)) / a : 0;
                b[c] = std::uint8_t(mixed + 0.5f);
            }
            b[3] = std::uint8_t(a * 255 + 0.5f);
        }
    }
}

}  // namespace

// Does not check its arguments: x and y must lie inside the picture. In a band, y counts from the
// band's own first row.
Rgba Picture::at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::optional<Rgba> balloonColour(std::string_view id) {
    for (const BalloonKind& kind : kBalloons) {
        if (kind.id == id) {
            // The casts keep only the low byte: 0xE8333B shifted right by 8 is 0xE833, which
            // becomes 0x33.
            return Rgba{std::uint8_t(kind.body >> 16), std::uint8_t(kind.body >> 8),
                        std::uint8_t(kind.body), 255};
        }
    }
    return std::nullopt;
}

using Draw = void (*)(Canvas&);
// The count must match the rows. If it were larger, the rest would be filled with empty names and
// null painters, which spriteIds would list. The lambdas capture nothing, so they convert to plain
// function pointers.
constexpr std::array<std::pair<std::string_view, Draw>, 22> kArt{{
    {"coin", drawCoin},
    {"icon_coin", drawCoin},
    {"credit", drawCredit},
    {"bomb_effect", drawExplosion},
    {"thunder_effect", drawThunder},
    {"spark", drawSpark},
    {"ring", drawRing},
    {art::kSky, drawSky},
    {"menu_sky", drawSky},
    {"panel", [](Canvas& c) { drawPanel(c); }},
    {"card", drawCard},
    {art::kButton, [](Canvas& c) { drawButton(c, false); }},
    {"button_pressed", [](Canvas& c) { drawButton(c, true); }},
    // A button whose press can do nothing now (a price out of reach): grey, not orange.
    {art::kButtonOff, [](Canvas& c) { drawButton(c, false, kSlate); }},
    {"wall", drawWall},
    {"star_lit", [](Canvas& c) { drawStar(c, true); }},
    {"star_unlit", [](Canvas& c) { drawStar(c, false); }},
    {"lock", drawLock},
    {"level_locked", drawLevelLocked},
    {"tick", drawTick},
    {"icon_bomb", drawBombIcon},
    {"icon_thunder", drawThunderIcon},
}};

Picture drawSprite(std::string_view id, int width, int height) {
    // Asks for at least one row because Canvas raises a height of 0 to 1; passing 0 rows would
    // return a picture without pixels.
    return drawSpriteRows(id, width, height, 0, std::max(height, 1));
}

// width and height are those of the whole picture; firstRow and rows only choose what is kept. For
// height 100, the bands (0, 50) and (50, 50) stacked equal a single full drawing.
Picture drawSpriteRows(std::string_view id, int width, int height, int firstRow, int rows) {
    Canvas c(width, height, firstRow, rows);
    for (const BalloonKind& kind : kBalloons) {
        if (kind.id == id) {
            drawBalloon(c, hex(kind.body));
            return c.finish();
        }
    }
    Draw draw = drawNeutral;
    // The search runs to the end, so if two rows had the same name the later one would win.
    for (const auto& [name, fn] : kArt) {
        if (name == id) draw = fn;
    }
    draw(c);
    return c.finish();
}

// Lists by name the ids painted by drawSky. Any change that leaves clear pixels in the sky, or
// gives one of these ids another painter, must be matched here.
bool opaqueArt(SpriteKey key) {
    return key == spriteKey(art::kSky) || key == spriteKey("menu_sky");
}

// Balloons come first, then kArt in table order. Ids that share a painter are listed separately,
// and the grey fallback has no id.
std::vector<std::string> spriteIds() {
    std::vector<std::string> ids;
    for (const BalloonKind& kind : kBalloons) ids.emplace_back(kind.id);
    for (const auto& [name, draw] : kArt) ids.emplace_back(name);
    return ids;
}

Picture drawAppIcon(int size, bool maskable) {
    Picture icon = drawSprite(art::kSky, size, size);
    const float room = maskable ? 0.8f : 1.0f;
    // At size 512 a balloon gets 235 by 317 pixels, or 188 by 253 when maskable. Only the balloons
    // shrink, as platforms may crop a maskable icon's border; the sky still fills the square.
    const int w = int(size * 0.46f * room), h = int(size * 0.62f * room);
    const int middle = size / 2;
    over(icon, drawSprite("balloon_yellow", w, h), middle - int(w * 0.95f), middle - h / 2);
    // Laid on last, so the red balloon overlaps the yellow one. At size 512, not maskable, their
    // left edges are at 221 and 33.
    over(icon, drawSprite("balloon_red", w, h), middle - int(w * 0.15f), middle - int(h * 0.42f));
    return icon;
}

}  // namespace skypop
