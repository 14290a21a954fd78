/*
 * Pins down how numbers are rounded and turned into text, with one table of inputs and exact
 * results for each function. Rounding works on a value's decimal digits rather than on its binary
 * fraction, and the text forms build on the same idea, so many rows sit on a half, on a carry into
 * a new digit or on the edge between two notations. The tests share no state and can run in any
 * order.
 */
#include "engine/text/number_format.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr auto Even = Rounding::HalfToEven;
constexpr auto Away = Rounding::HalfAwayFromZero;

TEST(RoundTo, RoundsOnTheDecimalDigits) {
    struct Case {
        double value;
        int decimals;
        Rounding rounding;
        double expected;
    };
    // Negative decimals round to the left of the point: -2 means hundreds, so 1234.5678 gives
    // 1200. There 1250 is exactly halfway between 1200 and 1300, and half-to-even picks 1200
    // because 12 is even.
    const std::vector<Case> cases = {
        {2.675, 2, Away, 2.68},      // binary value is just below .675
        {1.005, 2, Away, 1.01},
        {2.675, 2, Even, 2.68},
        {2.665, 2, Even, 2.66},
        {0.125, 2, Even, 0.12},
        {2.5, 0, Even, 2.0},
        {3.5, 0, Even, 4.0},
        {-2.5, 0, Away, -3.0},
        {-2.5, 0, Even, -2.0},
        {0.005, 2, Away, 0.01},
        {0.004, 2, Away, 0.0},
        {0.0005, 2, Away, 0.0},
        {9.995, 2, Away, 10.0},
        {1234.5678, -2, Away, 1200.0},
        {1250.0, -2, Even, 1200.0},
        {1.0, 3, Away, 1.0},
        {123456.789, 1, Away, 123456.8},
    };
    for (const auto& c : cases) {
        // Compared exactly, without a tolerance: the result must be the very double that the
        // expected decimal literal stands for, not one a last bit away.
        EXPECT_EQ(RoundTo(c.value, c.decimals, c.rounding), c.expected)
            << c.value << " to " << c.decimals << " decimals";
    }
}

TEST(RoundTo, LeavesNonFiniteValuesAlone) {
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(RoundTo(std::nan(""), 2, Away)));
    EXPECT_EQ(RoundTo(-kInf, 2, Even), -kInf);
    EXPECT_EQ(RoundToSignificant(kInf, 3), kInf);
}

TEST(RoundToSignificant, KeepsLeadingDigits) {
    struct Case {
        double value;
        int digits;
        double expected;
    };
    // Digits count from the first nonzero one, so 0.00123456 to 3 keeps 0.00123. Rounding 9.96 to
    // 2 digits carries into a new place and gives 10. Zero has no leading digit and stays zero,
    // and asking for 0 digits leaves 42 as it is.
    const std::vector<Case> cases = {
        {123456.0, 2, 120000.0},  {0.00123456, 3, 0.00123}, {9.96, 2, 10.0},
        {-1.25, 2, -1.3},         {2.675, 3, 2.68},         {0.0, 4, 0.0},
        {1.5e300, 1, 2e300},      {42.0, 0, 42.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToSignificant(c.value, c.digits), c.expected)
            << c.value << " to " << c.digits << " digits";
    }
}

TEST(FormatGeneral, MatchesTheRuntimeGeneralFormat) {
    struct Case {
        double value;
        int digits;
        std::string expected;
    };
    // Notation depends on the exponent after rounding: below -4, or at least as large as the digit
    // count, it is scientific. So 1e14 at 15 digits is written out while 1e15 is not, and
    // 9999999.5 at 7 digits first rounds up to 10000000, whose exponent 7 reaches the limit and
    // gives 1E+07. Trailing zeros are dropped, and negative zero loses its sign.
    const std::vector<Case> cases = {
        {1.5e20, 15, "1.5E+20"},
        {1e15, 15, "1E+15"},
        {1e14, 15, "100000000000000"},
        {123456789.0, 7, "1.234568E+08"},
        {9999999.5, 7, "1E+07"},
        {0.0001, 15, "0.0001"},
        {0.00001, 15, "1E-05"},
        {0.000123456, 3, "0.000123"},
        {1.25e-7, 15, "1.25E-07"},
        {1234.5, 15, "1234.5"},
        {0.0, 15, "0"},
        {-0.0, 15, "0"},
        {-2.5, 15, "-2.5"},
        {2.5, 1, "3"},
        {0.1 + 0.2, 15, "0.3"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        // From the double's exact value 7.3894999999999946..., not from its shortest text
        // 7.389499999999995, which would round a second time.
        {7.389499999999995, 15, "7.38949999999999"},
        {1000000000000005.0, 15, "1.00000000000001E+15"},  // an exact half goes away from zero
        {-1e-300, 15, "-1E-300"},
        {std::nan(""), 15, "NaN"},
        {kInf, 15, "Infinity"},
        {-kInf, 7, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, c.digits), c.expected)
            << c.value << " with " << c.digits << " digits";
    }
}

TEST(FormatGeneral, FloatAndDoubleUseTheirUsualPrecision) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Floats show 7 significant digits and doubles 15. That is why 16777216 as a float, having 8
    // digits before the point, turns into 1.677722E+07.
    const std::vector<Case> cases = {
        {FormatFloat(0.1f), "0.1"},
        {FormatFloat(1.0f / 3.0f), "0.3333333"},
        {FormatFloat(16777216.0f), "1.677722E+07"},
        {FormatFloat(std::numeric_limits<float>::max()), "3.402823E+38"},
        {FormatFloat(2.675f), "2.675"},
        {FormatDouble(1.0 / 3.0), "0.333333333333333"},
        {FormatDouble(123456789012345678.0), "1.23456789012346E+17"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(FormatFixed, ShowsExactlyTheRequestedDecimals) {
    struct Case {
        double value;
        int decimals;
        Rounding rounding;
        std::string expected;
    };
    // Large values never switch to an exponent, as 1e21 shows. A negative value that rounds to
    // zero loses its sign, so -0.001 at 2 decimals is 0.00, and 9.999 carries over to 10.00.
    const std::vector<Case> cases = {
        {1.005, 2, Away, "1.01"},
        {2.5, 0, Away, "3"},
        {2.5, 0, Even, "2"},
        {0.5, 0, Away, "1"},
        {-1.234, 1, Away, "-1.2"},
        {0.0, 3, Away, "0.000"},
        {-0.001, 2, Away, "0.00"},
        {123.456, 0, Away, "123"},
        {1234567.891, 2, Away, "1234567.89"},
        {0.000001234, 8, Away, "0.00000123"},
        {1e21, 2, Away, "1000000000000000000000.00"},
        {9.999, 2, Away, "10.00"},
        {std::nan(""), 2, Away, "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.rounding), c.expected)
            << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(FormatCustom, FollowsDigitPlaceholders) {
    struct Case {
        double value;
        std::string pattern;
        Rounding rounding;
        std::string expected;
    };
    // A 0 in the pattern forces a digit and a # shows one only where needed, so 2 under "0.###"
    // has no point at all and 0.5 under "#.##" has no leading zero. Digits beyond the pattern's
    // whole part are kept, as 123 under "00" shows, and other text is copied through. The value is
    // first cut to 15 significant digits, which is why 0.1 + 0.2 gives 0.3 even with 16 places on
    // offer.
    const std::vector<Case> cases = {
        {12.5, "0", Away, "13"},
        {999.5, "0", Away, "1000"},
        {2.5, "0", Even, "2"},
        {1.23456, "0.###", Away, "1.235"},
        {1.5, "0.###", Away, "1.5"},
        {2.0, "0.###", Away, "2"},
        {1.05, "0.#", Away, "1.1"},
        {1.05, "0.#", Even, "1"},
        {3.0, "0.00", Away, "3.00"},
        {2.675, "0.00", Away, "2.68"},
        {5.0, "00", Away, "05"},
        {123.0, "00", Away, "123"},
        {-1.5, "0.#", Away, "-1.5"},
        {-0.4, "0", Away, "0"},
        {-0.0, "0.00", Away, "0.00"},
        {0.1 + 0.2, "0.################", Away, "0.3"},
        {7.389499999999995, "0.###", Away, "7.389"},  // 7.38949999999999 at 15 digits
        {0.5, "#.##", Away, ".5"},
        {42.0, "0 pts", Away, "42 pts"},
        {kInf, "0.00", Away, "Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCustom(c.value, c.pattern, c.rounding), c.expected)
            << c.value << " with \"" << c.pattern << "\"";
    }
}

TEST(FormatExponent, UsesThreeDigitSignedExponent) {
    struct Case {
        double value;
        int decimals;
        std::string expected;
    };
    // The first part keeps one digit before the point. When rounding takes it to 10, as 9.999 does
    // at 2 decimals, it is scaled back to 1.00 and the exponent goes up by one. Zero is written
    // with exponent 0.
    const std::vector<Case> cases = {
        {1e250, 2, "1.00e+250"},   {12345.0, 2, "1.23e+004"},   {0.0, 2, "0.00e+000"},
        {-0.000123, 1, "-1.2e-004"}, {9.999, 2, "1.00e+001"},   {5.0, 0, "5e+000"},
        {1.5e-300, 3, "1.500e-300"}, {-kInf, 2, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatExponent(c.value, c.decimals), c.expected)
            << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(FormatPadded, PadsDigitsAfterTheSign) {
    struct Case {
        long long value;
        int minDigits;
        std::string expected;
    };
    // The sign does not count towards the minimum, so -5 at 2 digits is -05. A minimum of 0 still
    // prints 7 in full. The smallest long long has no positive counterpart in its type, so it
    // tests that the digits are not taken from a plain negation.
    const std::vector<Case> cases = {
        {5, 2, "05"},   {123, 2, "123"}, {-5, 2, "-05"},
        {0, 3, "000"},  {7, 0, "7"},     {LLONG_MIN, 1, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPadded(c.value, c.minDigits), c.expected);
    }
}

} // namespace
} // namespace engine
