/*
 * Checks a seeded generator from two sides: that its stream can be reproduced exactly, and that
 * the values drawn from it keep their bounds and distribution. Each test builds its own generators
 * from fixed seeds, so results do not vary from run to run. Every draw advances the generator's
 * state, so two sequences compare equal only if the same calls are made in the same order.
 */
#include "engine/math/random.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Random, SameSeedGivesSameSequence) {
    for (std::uint64_t seed : {0ull, 1ull, 12345ull, 0xFFFFFFFFFFFFFFFFull}) {
        Random a(seed);
        Random b(seed);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(a.Next(), b.Next()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(Random, ReseedingRestartsTheSequence) {
    Random random(7);
    const std::uint64_t first = random.Next();
    // Drawing through both Next and Range shows that Seed restores the state behind either call.
    const int range = random.Range(0, 1000);
    random.Seed(7);
    EXPECT_EQ(random.Next(), first);
    EXPECT_EQ(random.Range(0, 1000), range);
}

TEST(Random, DifferentSeedsDiverge) {
    Random a(1);
    Random b(2);
    int same = 0;
    for (int i = 0; i < 64; ++i) {
        same += a.Next() == b.Next() ? 1 : 0;
    }
    EXPECT_EQ(same, 0);
}

// Saved games replay from a seed, so the stream must never change between builds or
// platforms. These are the first outputs for seed 12345.
TEST(Random, StreamIsPinned) {
    Random random(12345);
    EXPECT_EQ(random.Next(), 0xBE6A36374160D49Bull);
    EXPECT_EQ(random.Next(), 0x214AAA0637A688C6ull);
    EXPECT_EQ(random.Next(), 0xF69D16DE9954D388ull);
    // Reseeding makes Range start from the first output again. The first three values are the
    // outputs above taken as fractions of 2^64, times 100 and rounded down: 0xBE6A... is about
    // 0.7438, which gives 74.
    random.Seed(12345);
    const std::array<int, 5> expected = {74, 13, 96, 4, 55};
    for (int value : expected) {
        EXPECT_EQ(random.Range(0, 100), value);
    }
}

TEST(Random, IntegerRangesExcludeTheUpperBound) {
    struct Case {
        int min;
        int max;
    };
    // The last case is 4294967295 wide, more than an int can hold, so Range cannot work out its
    // width in int.
    const std::vector<Case> cases = {
        {0, 1}, {0, 2}, {-3, 3}, {10, 13}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX},
        {INT_MIN, INT_MAX},
    };
    Random random(99);
    for (const auto& c : cases) {
        bool sawMin = false;
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min) << c.min << ".." << c.max;
            ASSERT_LT(value, c.max) << c.min << ".." << c.max;
            sawMin = sawMin || value == c.min;
        }
        // The width is taken in long long because INT_MAX - INT_MIN overflows int. Only widths up
        // to 4 must hit the minimum: 2000 draws practically cannot miss it there, but over the
        // full int span they would hardly ever find it.
        if (static_cast<long long>(c.max) - c.min <= 4) {
            EXPECT_TRUE(sawMin) << c.min << ".." << c.max;
        }
    }
}

TEST(Random, EmptyRangesReturnTheMinimum) {
    Random random(3);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, -2), 5);
    // Float arguments select the float overload, which must follow the same rule as the int one.
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.Range(2.5f, 1.0f), 2.5f);
}

TEST(Random, FloatRangesStayInsideHalfOpenInterval) {
    struct Case {
        float min;
        float max;
    };
    // Neighbouring floats are about 0.0000076 apart near 100 and 0.0625 apart near 1e6, so the
    // last two ranges hold only 13 and 16 values. Scaling a unit draw can then round up to max
    // itself, which the strict upper check catches.
    const std::vector<Case> cases = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {100.0f, 100.0001f}, {1e6f, 1e6f + 1.0f}};
    Random random(5);
    for (const auto& c : cases) {
        for (int i = 0; i < 5000; ++i) {
            const float value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
        }
    }
}

TEST(Random, UnitDrawsAreInHalfOpenInterval) {
    Random random(11);
    double sum = 0;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const double d = random.Value01();
        // A double just below 1 rounds to 1.0f when narrowed, so the float draw needs its own
        // upper check.
        const float f = random.Value();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        sum += d;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.02);
}

TEST(Random, SmallRangeIsRoughlyUniform) {
    Random random(2024);
    std::array<int, 5> counts{};
    constexpr int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        ++counts[static_cast<std::size_t>(random.Range(0, 5))];
    }
    // Each bucket expects 20000 hits, give or take 1000. One standard deviation is about 126, so
    // only a real bias goes past the limit.
    for (int count : counts) {
        EXPECT_NEAR(count, draws / 5, draws / 100);
    }
}

TEST(Random, ChanceMatchesProbability) {
    struct Case {
        double p;
        double expectedRate;
        double tolerance;
    };
    // At 0 and below nothing may hit and at 1 everything must, with no tolerance. For 0.25 one
    // standard deviation over 10000 draws is about 0.004, well inside 0.02.
    const std::vector<Case> cases = {
        {0.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.25, 0.25, 0.02}, {0.9, 0.9, 0.02},
    };
    Random random(17);
    for (const auto& c : cases) {
        int hits = 0;
        constexpr int draws = 10000;
        for (int i = 0; i < draws; ++i) {
            hits += random.Chance(c.p) ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(hits) / draws, c.expectedRate, c.tolerance) << "p=" << c.p;
    }
}

} // namespace
} // namespace engine
