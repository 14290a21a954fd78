/*
 * Blends pseudo-random slopes at the four lattice corners around a point into one smooth value.
 * PerlinNoise splits each coordinate into a cell number and a fraction. The cell numbers pick
 * corner hashes from a shuffled table, which Lattice builds on first use and then only reads; the
 * fractions feed Gradient and, through Fade, the Lerp weights.
 */
#include "engine/math/perlin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/random.h"

namespace engine {

namespace {

// Doubled so corner lookups never need wrapping.
using Permutation = std::array<std::uint8_t, 512>;

Permutation MakePermutation() {
    // The seed is part of the noise's identity: changing it reshapes every world.
    Random random(0x5EEDC0B1u);
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<std::uint8_t>(i);
    }
    // Fisher-Yates shuffle. Range leaves out its upper bound, so i + 1 is what lets an entry stay
    // where it is.
    for (int i = 255; i > 0; --i) {
        std::swap(table[i], table[random.Range(0, i + 1)]);
    }
    Permutation doubled{};
    for (int i = 0; i < 512; ++i) {
        doubled[i] = table[i & 255];
    }
    return doubled;
}

const Permutation& Lattice() {
    static const Permutation permutation = MakePermutation();
    return permutation;
}

double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

double Gradient(int hash, double x, double y) {
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

// Lattice cell modulo 256, without overflowing on huge coordinates.
int Cell(double floored) {
    // fmod keeps the sign, so cell -1 gives -1 and then 255, the left neighbour of cell 0.
    double wrapped = std::fmod(floored, 256.0);
    if (wrapped < 0) wrapped += 256.0;
    return static_cast<int>(wrapped) & 255;
}

} // namespace

float PerlinNoise(float x, float y) {
    // NaN or infinity would reach the integer cast in Cell, which is undefined for them.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.5f;
    }
    const Permutation& p = Lattice();
    const double fx = std::floor(static_cast<double>(x));
    const double fy = std::floor(static_cast<double>(y));
    const int xi = Cell(fx);
    const int yi = Cell(fy);
    const double dx = x - fx;
    const double dy = y - fy;
    const double u = Fade(dx);
    const double v = Fade(dy);

    // The largest index is 255 + 255 + 1 = 511, the last entry of the doubled table.
    const int aa = p[p[xi] + yi];
    const int ab = p[p[xi] + yi + 1];
    const int ba = p[p[xi + 1] + yi];
    const int bb = p[p[xi + 1] + yi + 1];

    const double bottom = Lerp(Gradient(aa, dx, dy), Gradient(ba, dx - 1, dy), u);
    const double top = Lerp(Gradient(ab, dx, dy - 1), Gradient(bb, dx - 1, dy - 1), u);
    const double noise = Lerp(bottom, top, v);
    return static_cast<float>(std::clamp((noise + 1.0) * 0.5, 0.0, 1.0));
}

} // namespace engine
