// Keyframed animation curves: tweens, growth rates and anything else content files
// describe as "value over time".
//
// Segments are cubic Hermite splines driven by per-key tangents, and the regions before
// the first and after the last key repeat according to a wrap mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per unit of time) arriving at and leaving the key.
    float inTangent = 0;
    float outTangent = 0;
};

enum class WrapMode { Clamp, Loop, PingPong };

class Curve {
public:
    Curve() = default;
    // Keys may arrive in any order; they are kept sorted by time.
    explicit Curve(std::vector<Keyframe> sortedOrNot, WrapMode before = WrapMode::Clamp,
                   WrapMode after = WrapMode::Clamp);

    // Straight line between two points, continuing as a clamp outside them.
    [[nodiscard]] static Curve Linear(float t0, float v0, float t1, float v1);
    [[nodiscard]] static Curve Constant(float value);
    // Smooth start and stop: flat tangents at both ends.
    [[nodiscard]] static Curve EaseInOut(float t0, float v0, float t1, float v1);

    // Reads {"keys": [[t, v, in, out], ...] or [{"time", "value", "in", "out"}, ...],
    // "preWrap": "clamp|loop|pingpong", "postWrap": ...}. Tangents and wraps are optional.
    // On failure returns nullopt and, when error is given, says why.
    [[nodiscard]] static std::optional<Curve> FromJson(const nlohmann::json& json,
                                                       std::string* error);

    // 0 for an empty curve.
    [[nodiscard]] float Evaluate(float t) const;
    // Time of the last key; 0 when empty.
    [[nodiscard]] float Duration() const;

    [[nodiscard]] const std::vector<Keyframe>& Keys() const { return keys; }
    // Inserts after any keys at the same time, keeping the order stable.
    void AddKey(const Keyframe& key);

    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;

private:
    [[nodiscard]] float Wrap(float t, WrapMode mode) const;

    std::vector<Keyframe> keys;
};

} // namespace engine
