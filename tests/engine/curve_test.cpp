/*
 * Pins down how a curve of timed keys is evaluated between its keys, beyond them and when read
 * from JSON. Between two keys the value follows a cubic Hermite segment shaped by the first key's
 * out tangent and the second's in tangent. Times outside the keys are first mapped back by preWrap
 * or postWrap. The expected numbers are worked out by hand from those formulas, hence the small
 * tolerance wherever a value is interpolated.
 */
#include "engine/math/curve.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr float kTolerance = 1e-5f;

// A curve without keys evaluates to 0 instead of failing, and a constant one gives its value at
// any time; both last 0 seconds.
TEST(Curve, EmptyAndConstantCurves) {
    const Curve empty;
    EXPECT_EQ(empty.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(empty.Evaluate(2.0f), 0.0f);
    EXPECT_EQ(empty.Duration(), 0.0f);

    const Curve constant = Curve::Constant(4.5f);
    for (float t : {-10.0f, 0.0f, 0.5f, 100.0f}) {
        EXPECT_EQ(constant.Evaluate(t), 4.5f);
    }
    EXPECT_EQ(constant.Duration(), 0.0f);
}

TEST(Curve, BuiltInShapes) {
    struct Case {
        Curve curve;
        float t;
        float expected;
    };
    // Linear and EaseInOut take start time, start value, end time, end value. Linear(1, 10, 3, 0)
    // at 2.5 is three quarters through, so 10 - 7.5 = 2.5. EaseInOut weighs by 3u^2 - 2u^3: u =
    // 0.25 gives 0.1875 - 0.03125 = 0.15625, and time 3 of 0 .. 4 is u = 0.75, which gives
    // 0.84375.
    const std::vector<Case> cases = {
        {Curve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {Curve::Linear(0, 0, 2, 4), 1.5f, 3.0f},
        {Curve::Linear(1, 10, 3, 0), 2.5f, 2.5f},
        // Smoothstep: the midpoint is the average, the ends are slow.
        {Curve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {Curve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {Curve::EaseInOut(0, 2, 4, 6), 3.0f, 2.0f + 4.0f * 0.84375f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, kTolerance) << "t=" << c.t;
    }
}

TEST(Curve, TangentsScaleWithSegmentLength) {
    // A bump that leaves the first key rising at slope 2 and arrives flat at the second;
    // over a two-second segment the midpoint lifts by h10(0.5) * 2 * 2.
    const Curve bump({{0, 0, 0, 2}, {2, 0, 0, 0}});
    // h10(u) = u^3 - 2u^2 + u is 0.125 at the middle, so the lift is 0.125 * 2 * 2 = 0.5. Without
    // the factor for the segment's length it would be 0.25.
    EXPECT_NEAR(bump.Evaluate(1.0f), 0.5f, kTolerance);
    EXPECT_NEAR(bump.Evaluate(0.0f), 0.0f, kTolerance);
    EXPECT_NEAR(bump.Evaluate(2.0f), 0.0f, kTolerance);

    // The slope just after the first key matches its out tangent.
    const float h = 1e-3f;
    EXPECT_NEAR((bump.Evaluate(h) - bump.Evaluate(0.0f)) / h, 2.0f, 0.01f);
}

// The constructor has to sort its keys, since picking a segment and reading the duration both rely
// on time order. A key given only time and value has flat tangents; the longer form adds the in
// and out tangents.
TEST(Curve, SeveralKeysPickTheRightSegment) {
    Curve curve({{2, 20}, {0, 0}, {1, 10}});  // out of order on purpose
    curve.AddKey({3, 0, -20, -20});
    ASSERT_EQ(curve.Keys().size(), 4u);
    EXPECT_EQ(curve.Keys().front().time, 0.0f);
    EXPECT_EQ(curve.Duration(), 3.0f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 10.0f, kTolerance);
    EXPECT_NEAR(curve.Evaluate(1.5f), 15.0f, kTolerance);  // flat tangents: symmetric midpoint
    // Arriving steeply downhill (slope -20) bulges the last segment above the straight line.
    EXPECT_NEAR(curve.Evaluate(2.5f), 10.0f + 0.125f * 20.0f, kTolerance);
}

TEST(Curve, WrapModesOutsideTheKeys) {
    struct Case {
        WrapMode mode;
        float t;
        float expected;
    };
    // Linear from (1, 0) to (3, 4): the repeated span is two seconds long.
    const std::vector<Case> cases = {
        {WrapMode::Clamp, 0.0f, 0.0f},    {WrapMode::Clamp, -5.0f, 0.0f},
        {WrapMode::Clamp, 4.0f, 4.0f},    {WrapMode::Clamp, 50.0f, 4.0f},
        {WrapMode::Loop, 4.0f, 2.0f},     {WrapMode::Loop, 4.5f, 3.0f},
        {WrapMode::Loop, 7.5f, 1.0f},     {WrapMode::Loop, 0.5f, 3.0f},
        {WrapMode::Loop, -2.0f, 2.0f},    {WrapMode::PingPong, 4.0f, 2.0f},
        {WrapMode::PingPong, 4.5f, 1.0f}, {WrapMode::PingPong, 5.5f, 1.0f},
        {WrapMode::PingPong, 6.0f, 2.0f}, {WrapMode::PingPong, 0.5f, 1.0f},
        {WrapMode::PingPong, -0.5f, 3.0f},
    };
    for (const auto& c : cases) {
        Curve curve = Curve::Linear(1, 0, 3, 4);
        curve.preWrap = c.mode;
        curve.postWrap = c.mode;
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, kTolerance)
            << "mode " << static_cast<int>(c.mode) << " t=" << c.t;
        EXPECT_EQ(curve.Duration(), 3.0f);
    }
}

TEST(Curve, PreAndPostWrapAreIndependent) {
    Curve curve = Curve::Linear(0, 0, 2, 4);
    curve.preWrap = WrapMode::Clamp;
    curve.postWrap = WrapMode::Loop;
    EXPECT_NEAR(curve.Evaluate(-1.0f), 0.0f, kTolerance);
    EXPECT_NEAR(curve.Evaluate(3.0f), 2.0f, kTolerance);
}

TEST(Curve, ReadsContentJson) {
    struct Case {
        const char* json;
        float t;
        float expected;
        float duration;
    };
    // Keys may be arrays of time, value and optional in and out tangents, or objects with named
    // fields, and may come unsorted. Tangents left out are flat, so [[0, 0], [1, 1]] at 0.25 gives
    // the smoothstep value 0.15625. An empty key list is valid and evaluates to 0.
    const std::vector<Case> cases = {
        {R"({"keys": [[0, 0, 2, 2], [2, 4, 2, 2]]})", 1.0f, 2.0f, 2.0f},
        {R"({"keys": [[0, 0], [1, 1]]})", 0.25f, 0.15625f, 1.0f},
        {R"({"keys": [{"time": 0, "value": 1}, {"time": 4, "value": 5, "in": 1, "out": 1}],
             "preWrap": "clamp"})",
         -1.0f, 1.0f, 4.0f},
        {R"({"keys": [[2, 4, 2, 2], [0, 0, 2, 2]], "postWrap": "loop"})", 3.0f, 2.0f, 2.0f},
        {R"({"keys": [[0, 0, 2, 2], [2, 4, 2, 2]], "postWrap": "pingpong", "preWrap": "loop"})",
         3.0f, 2.0f, 2.0f},
        {R"({"keys": []})", 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto curve = Curve::FromJson(nlohmann::json::parse(c.json), &error);
        ASSERT_TRUE(curve.has_value()) << c.json << ": " << error;
        EXPECT_NEAR(curve->Evaluate(c.t), c.expected, kTolerance) << c.json;
        EXPECT_EQ(curve->Duration(), c.duration) << c.json;
    }
}

TEST(Curve, RejectsMalformedJsonWithAReason) {
    // Each text is well-formed JSON of the wrong shape, because nlohmann's parse would throw on a
    // syntax error before FromJson ran.
    const std::vector<const char*> cases = {
        R"([[0, 0], [1, 1]])",
        R"({})",
        R"({"keys": {"time": 0}})",
        R"({"keys": [[0]]})",
        R"({"keys": [[0, 1, 2, 3, 4]]})",
        R"({"keys": [[0, "one"]]})",
        R"({"keys": [{"value": 1}]})",
        R"({"keys": [{"time": 0, "value": 1, "in": "steep"}]})",
        R"({"keys": [7]})",
        R"({"keys": [[0, 0]], "postWrap": "bounce"})",
        R"({"keys": [[0, 0]], "preWrap": 1})",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(Curve::FromJson(nlohmann::json::parse(text), &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
        // The reason is optional: a null pointer must be accepted on the failing path too.
        EXPECT_FALSE(Curve::FromJson(nlohmann::json::parse(text), nullptr).has_value()) << text;
    }
}

} // namespace
} // namespace engine
