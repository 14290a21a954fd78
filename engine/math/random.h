// Deterministic pseudo-random numbers for gameplay.
//
// Saves, replays and tests need the same draws on every compiler and platform, so this
// generator (xoshiro256** seeded through splitmix64) and every mapping onto ranges is
// implemented here rather than borrowed from the standard library's distributions.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    // A fixed default seed keeps "forgot to seed" bugs reproducible.
    Random() : Random(0) {}
    explicit Random(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Next raw 64-bit output.
    [[nodiscard]] std::uint64_t Next();

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    [[nodiscard]] int Range(int minInclusive, int maxExclusive);

    // Uniform float in [min, max); min when the range is empty.
    [[nodiscard]] float Range(float min, float max);

    // Uniform draws in [0, 1).
    [[nodiscard]] double Value01();
    [[nodiscard]] float Value();

    // True with probability p: a [0, 1) draw strictly below p.
    [[nodiscard]] bool Chance(double p);

private:
    std::array<std::uint64_t, 4> state{};
};

} // namespace engine
