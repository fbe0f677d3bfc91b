#include "scenes/Clips.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace skypop {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

// Samples in -1..1, mixed in doubles and turned into a clip at the end.
using Wave = std::vector<double>;

Wave silence(double seconds) {
    return Wave(std::size_t(seconds * kRate), 0.0);
}

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Rises over `attack` seconds and falls to zero over the last `release` seconds, so no note
// starts or stops with a jump (which the ear hears as a click).
double edges(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0;
    const double in = std::min(1.0, t / attack);
    const double out = std::min(1.0, (length - t) / release);
    return in * out;
}

// A repeatable noise source: the same clip every run.
class Noise {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 24) * 2 - 1;
    }

private:
    std::uint32_t state_ = 12345u;
};

Clip toClip(const Wave& wave, double peak) {
    double loudest = 1e-9;
    for (double s : wave) loudest = std::max(loudest, std::fabs(s));
    Clip clip;
    clip.sampleRate = kRate;
    clip.samples.reserve(wave.size());
    // Rounded half away from zero, as lround does, without its call for each sample.
    const double scale = peak * 32767 / loudest;
    for (double s : wave) {
        const double x = s * scale;
        clip.samples.push_back(std::int16_t(std::trunc(x + std::copysign(0.5, x))));
    }
    return clip;
}

// A pop: a quick downward "bloop" and a puff of air.
Clip pop() {
    Wave w = silence(0.18);
    Noise noise;
    double phase = 0, airy = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) / kRate;
        const double hz = 950 * std::pow(220.0 / 950, t / 0.12);
        phase += kTau * hz / kRate;
        const double body = std::sin(phase) * std::exp(-t / 0.035);
        airy += (noise.next() - airy) * 0.35;  // a soft low-pass on the noise
        const double air = airy * std::exp(-t / 0.012);
        w[i] = (0.8 * body + 0.9 * air) * edges(t, 0.18, 0.0015, 0.03);
    }
    return toClip(w, 0.8);
}

// An escape: two falling notes, a sad "wah-wah".
Clip lost() {
    Wave w = silence(0.62);
    const std::array<std::array<double, 3>, 2> notes{
        {{0.0, midiHz(67), midiHz(66)}, {0.24, midiHz(62), midiHz(58)}}};
    for (const auto& [start, from, to] : notes) {
        const double length = start == 0 ? 0.24 : 0.38;
        double phase = 0;
        for (std::size_t i = std::size_t(start * kRate); i < w.size(); ++i) {
            const double t = double(i) / kRate - start;
            if (t >= length) break;
            const double hz = from + (to - from) * (t / length) + 4 * std::sin(kTau * 6 * t);
            phase += kTau * hz / kRate;
            // Odd harmonics: a mellow, hollow tone.
            const double tone =
                std::sin(phase) + std::sin(3 * phase) / 5 + std::sin(5 * phase) / 12;
            w[i] += tone * edges(t, length, 0.01, 0.08);
        }
    }
    return toClip(w, 0.6);
}

// A coin: two bright bell notes, the second higher.
Clip click() {
    Wave w = silence(0.42);
    for (const auto& [start, note] :
         std::array<std::pair<double, int>, 2>{{{0.0, 83}, {0.07, 88}}}) {
        const double hz = midiHz(note);
        for (std::size_t i = std::size_t(start * kRate); i < w.size(); ++i) {
            const double t = double(i) / kRate - start;
            const double decay = std::exp(-t / 0.09);
            const double bell = std::sin(kTau * hz * t) +
                                0.35 * std::sin(kTau * hz * 2.01 * t) * std::exp(-t / 0.03);
            w[i] += bell * decay * edges(t, 0.42 - start, 0.002, 0.05);
        }
    }
    return toClip(w, 0.7);
}

// One plucked note added into the tune. The tune is most of the sound the game makes as it
// starts, so its sine and its fading are stepped from sample to sample (a turn of the point
// (cos, sin) and a product) rather than worked out afresh three times a sample.
void pluck(Wave& w, double start, double length, int note, double level, double brightness) {
    const double turn = kTau * midiHz(note) / kRate;
    const double turnCos = std::cos(turn), turnSin = std::sin(turn);
    const double fade = std::exp(-1 / (kRate * length * 0.6));
    const auto first = std::size_t(start * kRate);
    const auto count = std::size_t(length * kRate);
    double c = 1, s = 0, decay = 1;  // cos and sin of the phase; the fading so far
    for (std::size_t k = 0; k < count && first + k < w.size(); ++k) {
        const double t = double(k) / kRate;
        // The second and third harmonics: sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin² x).
        const double tone = s + brightness * 2 * s * c + brightness * 0.4 * s * (3 - 4 * s * s);
        w[first + k] += level * tone * decay * edges(t, length, 0.005, 0.04);
        const double nextC = c * turnCos - s * turnSin;
        s = s * turnCos + c * turnSin;
        c = nextC;
        decay *= fade;
    }
}

// The tune: four bars of C, Am, F and G at 120 beats a minute. Every note ends inside its
// bar, so the last bar runs out in silence into the first.
Clip music() {
    constexpr double kBeat = 0.5, kEighth = kBeat / 2;
    constexpr int kBars = 4;
    Wave w = silence(kBars * 4 * kBeat);
    constexpr std::array<std::array<int, 8>, kBars> melody{{{76, 79, 84, 79, 76, 79, 76, 74},
                                                            {72, 76, 81, 76, 72, 76, 74, 72},
                                                            {69, 72, 77, 72, 76, 74, 72, 74},
                                                            {74, 79, 83, 79, 77, 76, 74, 0}}};
    constexpr std::array<std::array<int, 4>, kBars> bass{
        {{48, 55, 48, 55}, {45, 52, 45, 52}, {41, 48, 41, 48}, {43, 50, 43, 47}}};
    Noise noise;
    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * 4 * kBeat;
        for (int i = 0; i < 8; ++i) {
            if (melody[bar][i] == 0) continue;
            pluck(w, barStart + i * kEighth, kEighth * 0.92, melody[bar][i], 0.32, 0.3);
        }
        for (int i = 0; i < 4; ++i) {
            pluck(w, barStart + i * kBeat, kBeat * 0.9, bass[bar][i], 0.45, 0.15);
        }
        // A soft shaker on the off-beats.
        for (int i = 0; i < 4; ++i) {
            const auto first = std::size_t((barStart + i * kBeat + kEighth) * kRate);
            for (std::size_t k = 0; k < std::size_t(0.04 * kRate); ++k) {
                const double t = double(k) / kRate;
                w[first + k] +=
                    0.05 * noise.next() * std::exp(-t / 0.012) * edges(t, 0.04, 0.001, 0.01);
            }
        }
    }
    return toClip(w, 0.45);
}

constexpr std::array<ClipRecipe, 4> kRecipes{
    {{"click", click}, {"pop", pop}, {"lost", lost}, {"music", music}}};

}  // namespace

std::span<const ClipRecipe> gameClipRecipes() {
    return kRecipes;
}

void addGameClips(ClipBank& clips) {
    for (const ClipRecipe& recipe : kRecipes) clips.add(recipe.id, recipe.make());
}

}  // namespace skypop
