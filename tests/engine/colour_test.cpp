/*
 * Checks how colours turn into text and back, and how they blend and compare. Colour::ParseHtml
 * yields an optional, empty for text it refuses, while ToHexRGBA and ToHtmlRGBA write the same
 * eight digits without and with a leading '#'. Channels are floats, so whole colours are compared
 * through NearlyEqual, but written text has to match exactly.
 */
#include "engine/math/colour.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The float expected for a channel's byte: 0x80 is 128 / 255, about 0.502, not 0.5.
constexpr float Byte(int value) {
    return static_cast<float>(value) / 255.0f;
}

TEST(Colour, ParsesHtmlForms) {
    struct Case {
        std::string text;
        Colour expected;
    };
    // The '#' is optional, case doesn't matter, and alpha is 1 when left out. Short forms double
    // each digit: the last 8 of #0F08 means 0x88.
    const std::vector<Case> cases = {
        {"#FFF", Colour::White},
        {"#000", Colour::Black},
        {"#f00", Colour::Red},
        {"#0F08", {0, 1, 0, Byte(0x88)}},
        {"#00FF00", Colour::Green},
        {"#FF000080", {1, 0, 0, Byte(0x80)}},
        {"#12345678", {Byte(0x12), Byte(0x34), Byte(0x56), Byte(0x78)}},
        {"aBcDeF", {Byte(0xAB), Byte(0xCD), Byte(0xEF), 1}},
        {"00000000", Colour::Clear},
        {"fff", Colour::White},
    };
    for (const auto& c : cases) {
        const auto parsed = Colour::ParseHtml(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_TRUE(NearlyEqual(*parsed, c.expected)) << c.text;
    }
}

TEST(Colour, RejectsMalformedText) {
    const std::vector<std::string> cases = {
        "", "#", "#1", "#12", "#12345", "#1234567", "#123456789", "#GGG", "##FFF",
        " #FFF", "#FFF ", "0x123", "#12 456", "-12", "red",
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(Colour::ParseHtml(text).has_value()) << '"' << text << '"';
    }
}

TEST(Colour, WritesClampedRoundedUpperCaseHex) {
    struct Case {
        Colour colour;
        std::string expected;
    };
    // Out-of-range channels are clamped; the rest are scaled by 255 and rounded: 0.5 gives 127.5,
    // hence 80, 0.25 gives 63.75, hence 40, and 0.75 gives 191.25, hence BF. NaN is written as 00.
    const std::vector<Case> cases = {
        {Colour::White, "FFFFFFFF"},
        {Colour::Clear, "00000000"},
        {{1, 0, 0, 1}, "FF0000FF"},
        {{0.5f, 0.25f, 0.75f, 1}, "8040BFFF"},
        {{2.0f, -1.0f, 1.5f, -0.1f}, "FF00FF00"},
        {{Byte(0xAB), Byte(0xCD), Byte(0xEF), Byte(0x01)}, "ABCDEF01"},
        {{std::nanf(""), 0, 0, 1}, "000000FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.colour.ToHexRGBA(), c.expected);
        EXPECT_EQ(c.colour.ToHtmlRGBA(), "#" + c.expected);
    }
}

TEST(Colour, HexRoundTrips) {
    for (const std::string text : {"00000000", "FFFFFFFF", "12345678", "ABCDEF01", "7F8081FE"}) {
        const auto parsed = Colour::ParseHtml(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->ToHexRGBA(), text);
    }
}

TEST(Colour, LerpBlendsAndClampsT) {
    const Colour from{0, 0, 0, 0};
    const Colour to{1, 0.5f, 0.2f, 1};
    EXPECT_TRUE(NearlyEqual(Colour::Lerp(from, to, 0.5f), {0.5f, 0.25f, 0.1f, 0.5f}));
    EXPECT_TRUE(NearlyEqual(Colour::Lerp(from, to, -1.0f), from));
    EXPECT_TRUE(NearlyEqual(Colour::Lerp(from, to, 3.0f), to));
}

TEST(Colour, NearlyEqualUsesTolerancePerChannel) {
    // The default tolerance has to let a difference of 0.00005 pass and stop one of 0.01.
    const Colour base{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(NearlyEqual(base, {0.50005f, 0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(NearlyEqual(base, {0.5f, 0.5f, 0.5f, 0.51f}));
    EXPECT_TRUE(NearlyEqual(base, {0.5f, 0.5f, 0.5f, 0.51f}, 0.02f));
}

} // namespace
} // namespace engine
