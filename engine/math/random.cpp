#include "engine/math/random.h"

#include <cmath>

namespace engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    x += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

void Random::Seed(std::uint64_t seed) {
    // splitmix64 never yields four zero words in a row, so the xoshiro state is always valid.
    for (auto& word : state) {
        word = SplitMix64(seed);
    }
}

std::uint64_t Random::Next() {
    const std::uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The span of two ints always fits in 32 unsigned bits. Multiply-and-shift with
    // rejection of the short tail keeps every value equally likely without a slow modulo
    // on the common path.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    auto draw = static_cast<std::uint32_t>(Next() >> 32);
    std::uint64_t product = static_cast<std::uint64_t>(draw) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            draw = static_cast<std::uint32_t>(Next() >> 32);
            product = static_cast<std::uint64_t>(draw) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    const auto offset = static_cast<std::int64_t>(product >> 32);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + offset);
}

float Random::Range(float min, float max) {
    if (!(max > min)) {
        return min;
    }
    const float result = min + (max - min) * Value();
    // Rounding in the multiply-add can land exactly on max; the upper bound stays excluded.
    if (result >= max) {
        return std::nextafter(max, min);
    }
    return result;
}

double Random::Value01() {
    // The top 53 bits fill a double's mantissa exactly.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

float Random::Value() {
    return static_cast<float>(Next() >> 40) * 0x1.0p-24f;
}

bool Random::Chance(double p) {
    return Value01() < p;
}

} // namespace engine
