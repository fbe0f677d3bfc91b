// The art and the sounds made in code: every sprite id the scenes use draws at the size asked
// for with something visible, the five balloons keep clearly different colours, an unknown id
// still draws; the four clips exist, fade in and out without a click, and the tune loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/Art.hpp"
#include "scenes/Clips.hpp"

namespace skypop {
namespace {

struct Coverage {
    int visible = 0;  // at least half opaque
    int clear = 0;
};

Coverage coverageOf(const Picture& p) {
    Coverage c;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const auto a = p.at(x, y).a;
            c.visible += a >= 128 ? 1 : 0;
            c.clear += a == 0 ? 1 : 0;
        }
    }
    return c;
}

float hueOf(Rgba c) {
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi - lo < 1e-3f) return 0;
    float h = hi == r   ? std::fmod((g - b) / (hi - lo), 6.0f)
              : hi == g ? (b - r) / (hi - lo) + 2
                        : (r - g) / (hi - lo) + 4;
    return std::fmod(h * 60 + 360, 360.0f);
}

float hueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

struct SpriteCase {
    const char* id;
    int width, height;
    bool fillsBox;  // backgrounds and stretchable pieces cover their whole box
};

class SpriteTest : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteTest, DrawsAtTheSizeAskedWithSomethingVisible) {
    const SpriteCase& c = GetParam();
    const Picture p = drawSprite(c.id, c.width, c.height);
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    ASSERT_EQ(p.rgba.size(), std::size_t(c.width) * c.height * 4);
    const Coverage cov = coverageOf(p);
    const int area = c.width * c.height;
    EXPECT_GT(cov.visible, area / 10) << c.id;
    if (c.fillsBox) {
        EXPECT_LT(cov.clear, area / 5) << c.id;
    } else {
        EXPECT_GT(cov.clear, area / 20) << c.id << " should have a shape, not fill its box";
    }
}

constexpr SpriteCase kSprites[] = {SpriteCase{"balloon_red", 96, 120, false},
                                   SpriteCase{"balloon_blue", 96, 120, false},
                                   SpriteCase{"balloon_green", 96, 120, false},
                                   SpriteCase{"balloon_yellow", 96, 120, false},
                                   SpriteCase{"balloon_purple", 96, 120, false},
                                   SpriteCase{"coin", 64, 64, false},
                                   SpriteCase{"credit", 64, 64, false},
                                   SpriteCase{"bomb_effect", 200, 200, false},
                                   SpriteCase{"thunder_effect", 200, 200, false},
                                   SpriteCase{"star_lit", 90, 90, false},
                                   SpriteCase{"star_unlit", 90, 90, false},
                                   SpriteCase{"lock", 80, 80, false},
                                   SpriteCase{"icon_coin", 40, 40, false},
                                   SpriteCase{"icon_bomb", 40, 40, false},
                                   SpriteCase{"icon_thunder", 40, 40, false},
                                   SpriteCase{"sky", 320, 180, true},
                                   SpriteCase{"panel", 300, 200, true},
                                   SpriteCase{"button", 240, 90, true},
                                   SpriteCase{"button_pressed", 240, 90, true},
                                   SpriteCase{"button_off", 240, 90, true},
                                   SpriteCase{"wall", 300, 30, true},
                                   SpriteCase{"menu_sky", 320, 180, true},
                                   SpriteCase{"card", 200, 260, true},
                                   SpriteCase{"level_locked", 150, 150, true},
                                   SpriteCase{"tick", 64, 64, false},
                                   SpriteCase{"no such sprite", 50, 30, true}};

INSTANTIATE_TEST_SUITE_P(Art, SpriteTest, ::testing::ValuesIn(kSprites));

// A frame names its art by the ids' keys: no two ids share one.
TEST(Art, EverySpriteIdHasAKeyOfItsOwn) {
    const std::vector<std::string> ids = spriteIds();
    ASSERT_GT(ids.size(), 20u);
    for (const std::string& a : ids) {
        for (const std::string& b : ids) {
            if (a != b) EXPECT_NE(spriteKey(a), spriteKey(b)) << a << " and " << b;
        }
    }
    EXPECT_EQ(Sprite("coin").key, spriteKey("coin"));
    EXPECT_EQ(Sprite().key, spriteKey(""));
}

// Art said to be opaque has no pixel that lets anything through, at any size; all other art
// has some, so nothing is hidden under it.
TEST(Art, OpaqueArtIsOpaqueEverywhereAndOnlyIt) {
    for (const std::string& id : spriteIds()) {
        SCOPED_TRACE(id);
        for (const auto [w, h] : {std::pair{7, 5}, std::pair{320, 180}, std::pair{1920, 1080}}) {
            const Picture p = drawSprite(id, w, h);
            bool all = true;
            for (std::size_t i = 3; i < p.rgba.size(); i += 4) all = all && p.rgba[i] == 255;
            if (opaqueArt(spriteKey(id))) {
                EXPECT_TRUE(all) << w << "x" << h;
            } else if (w == 320) {
                EXPECT_FALSE(all) << "opaque, yet not said to be";
            }
        }
    }
    EXPECT_TRUE(opaqueArt(spriteKey("menu_sky")));
}

// A picture drawn a band of rows at a time, bands of any height, is the picture drawn whole.
TEST_P(SpriteTest, DrawnInBandsOfRowsIsTheSameAsDrawnWhole) {
    const SpriteCase& c = GetParam();
    const Picture whole = drawSprite(c.id, c.width, c.height);
    for (const int band : {1, 7, c.height - 1}) {
        std::vector<std::uint8_t> stacked;
        for (int row = 0; row < c.height; row += band) {
            const Picture part = drawSpriteRows(c.id, c.width, c.height, row, band);
            ASSERT_EQ(part.width, c.width);
            ASSERT_EQ(part.height, std::min(band, c.height - row));
            stacked.insert(stacked.end(), part.rgba.begin(), part.rgba.end());
        }
        ASSERT_EQ(stacked, whole.rgba) << c.id << " in bands of " << band;
    }
}

TEST(Art, FiveBalloonsOfClearlyDifferentColours) {
    const char* ids[] = {"balloon_red", "balloon_blue", "balloon_green", "balloon_yellow",
                         "balloon_purple"};
    std::vector<float> hues;
    for (const char* id : ids) {
        const auto colour = balloonColour(id);
        ASSERT_TRUE(colour) << id;
        // The body at the middle of the picture shows that colour.
        const Picture p = drawSprite(id, 96, 120);
        EXPECT_LT(hueDistance(hueOf(p.at(48, 50)), hueOf(*colour)), 15.0f) << id;
        hues.push_back(hueOf(*colour));
    }
    for (std::size_t i = 0; i < hues.size(); ++i) {
        for (std::size_t k = i + 1; k < hues.size(); ++k) {
            EXPECT_GT(hueDistance(hues[i], hues[k]), 35.0f) << ids[i] << " and " << ids[k];
        }
    }
    EXPECT_FALSE(balloonColour("coin"));
}

// A launcher masks an icon to any shape that holds the circle of the middle four fifths: a
// maskable icon shows only sky outside it, and the balloons inside.
TEST(Art, TheMaskableIconKeepsItsBalloonsInsideTheSafeCircle) {
    constexpr int kSize = 192;
    const Picture sky = drawSprite("sky", kSize, kSize);
    for (const bool maskable : {false, true}) {
        const Picture icon = drawAppIcon(kSize, maskable);
        ASSERT_EQ(icon.rgba.size(), sky.rgba.size());
        int changedOutside = 0, changedInside = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Rgba a = icon.at(x, y), b = sky.at(x, y);
                const bool changed = a.r != b.r || a.g != b.g || a.b != b.b;
                const bool outside =
                    std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f) > kSize * 0.4f;
                (outside ? changedOutside : changedInside) += changed ? 1 : 0;
            }
        }
        EXPECT_GT(changedInside, kSize * kSize / 8) << "the balloons show";
        if (maskable) {
            EXPECT_EQ(changedOutside, 0);
        } else {
            EXPECT_GT(changedOutside, 0) << "the plain icon fills its square";
        }
    }
}

TEST(Art, ABoxUnderOnePixelStillDraws) {
    const Picture p = drawSprite("balloon_red", 0, -3);
    EXPECT_EQ(p.width, 1);
    EXPECT_EQ(p.height, 1);
    EXPECT_EQ(p.rgba.size(), 4u);
}

TEST(Clips, TheFourClipsStartAndEndWithoutAClick) {
    ClipBank clips;
    addGameClips(clips);
    for (const char* id : {"pop", "lost", "click", "music"}) {
        const Clip* clip = clips.find(id);
        ASSERT_NE(clip, nullptr) << id;
        ASSERT_GT(clip->samples.size(), 100u) << id;
        int peak = 0;
        for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000) << id << " is too quiet";
        EXPECT_LT(peak, 32767) << id << " clips";
        EXPECT_LT(std::abs(int(clip->samples.front())), 300) << id;
        EXPECT_LT(std::abs(int(clip->samples.back())), 300) << id;
    }
    EXPECT_LT(clips.find("pop")->seconds(), 0.5);
    EXPECT_LT(clips.find("click")->seconds(), 0.5);
    EXPECT_GE(clips.find("music")->seconds(), 3.0);
}

// Looping joins the end to the start: the last stretch of the tune fades to silence.
TEST(Clips, TheTuneEndsInSilenceSoItLoopsWithoutASeam) {
    ClipBank clips;
    addGameClips(clips);
    const Clip& music = *clips.find("music");
    const std::size_t tail = std::size_t(music.sampleRate / 100);  // the last 10 ms
    int loudest = 0;
    for (std::size_t i = music.samples.size() - tail; i < music.samples.size(); ++i) {
        loudest = std::max(loudest, std::abs(int(music.samples[i])));
    }
    EXPECT_LT(loudest, 1000);
}

}  // namespace
}  // namespace skypop
