/*
 * Probes PerlinNoise, a two-dimensional noise function, purely through its results: 0.5 at whole
 * coordinates, values from 0 to 1 elsewhere, a period of 256 on both axes and 0.5 for non-finite
 * input. The tests share no state.
 */
#include "engine/math/perlin.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PerlinNoise, IsHalfAtLatticePoints) {
    for (int x = -300; x <= 300; x += 7) {
        for (int y = -20; y <= 20; y += 3) {
            EXPECT_FLOAT_EQ(PerlinNoise(static_cast<float>(x), static_cast<float>(y)), 0.5f)
                << x << "," << y;
        }
    }
}

TEST(PerlinNoise, StaysInUnitRangeAndVaries) {
    float lowest = 1.0f;
    float highest = 0.0f;
    double sum = 0;
    int samples = 0;
    for (int i = 0; i < 400; ++i) {
        for (int j = 0; j < 400; ++j) {
            // The grid runs from -20 to about 34.7 in x and from -30 to about 39 in y, so negative
            // coordinates are covered too.
            const float value = PerlinNoise(i * 0.137f - 20.0f, j * 0.173f - 30.0f);
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            sum += value;
            ++samples;
        }
    }
    // A constant 0.5 would pass the range checks above, so these bounds demand real spread.
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);
    EXPECT_NEAR(sum / samples, 0.5, 0.05);
}

TEST(PerlinNoise, IsDeterministicAndContinuous) {
    for (float x = -5.0f; x < 5.0f; x += 0.31f) {
        const float y = x * 0.7f + 1.3f;
        const float value = PerlinNoise(x, y);
        EXPECT_EQ(value, PerlinNoise(x, y));
        EXPECT_NEAR(value, PerlinNoise(x + 0.001f, y), 0.01f);
        EXPECT_NEAR(value, PerlinNoise(x, y - 0.001f), 0.01f);
    }
}

TEST(PerlinNoise, RepeatsEvery256Units) {
    for (float x = 0.1f; x < 3.0f; x += 0.45f) {
        // x goes up a period while y goes down one, which tests wrapping both ways. Adding 256
        // costs a float some low bits of its fraction, hence a tolerance instead of equality.
        EXPECT_NEAR(PerlinNoise(x, 0.6f), PerlinNoise(x + 256.0f, 0.6f - 256.0f), 1e-3f);
    }
}

TEST(PerlinNoise, NonFiniteInputsGiveTheMidpoint) {
    EXPECT_EQ(PerlinNoise(std::nanf(""), 1.0f), 0.5f);
    EXPECT_EQ(PerlinNoise(1.0f, INFINITY), 0.5f);
}

} // namespace
} // namespace engine
