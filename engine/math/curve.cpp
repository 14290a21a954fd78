/*
 * Builds curves from keyframes, given in code or as JSON, and evaluates them as cubic Hermite
 * segments. The constructor and AddKey keep the keys in ascending time, which the binary search in
 * Evaluate relies on. Evaluate first brings a time outside the keys back into their range with the
 * wrap mode of that side, then blends the two keys around it. JSON reading stops at the first
 * fault and passes its message up through the optional error string.
 */
#include "engine/math/curve.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

// Looks at time alone, so keys at the same time count as equal and their relative order is left to
// the sort or insertion.
bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

void Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

std::optional<WrapMode> ParseWrap(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });
    if (lower == "clamp") return WrapMode::Clamp;
    if (lower == "loop") return WrapMode::Loop;
    if (lower == "pingpong") return WrapMode::PingPong;
    return std::nullopt;
}

// An absent field is success and leaves `out` as it was, so the caller's default stands. False
// means the field is present but unusable.
bool ReadWrap(const nlohmann::json& json, const char* field, WrapMode& out, std::string* error) {
    const auto it = json.find(field);
    if (it == json.end()) {
        return true;
    }
    if (!it->is_string()) {
        Fail(error, std::string("curve \"") + field + "\" must be a string");
        return false;
    }
    const auto mode = ParseWrap(it->get<std::string>());
    if (!mode) {
        Fail(error, std::string("curve \"") + field + "\" has unknown wrap mode \"" +
                        it->get<std::string>() + "\" (expected clamp, loop or pingpong)");
        return false;
    }
    out = *mode;
    return true;
}

// Accepts a key as an array or as an object. Tangents left out keep the defaults of Keyframe: [1,
// 5, 2] sets time 1, value 5 and the in tangent 2, and leaves the out tangent alone.
std::optional<Keyframe> ReadKey(const nlohmann::json& json, std::size_t index,
                                std::string* error) {
    const std::string where = "curve key " + std::to_string(index);
    Keyframe key;
    if (json.is_array()) {
        if (json.size() < 2 || json.size() > 4) {
            Fail(error, where + " must have 2 to 4 numbers [time, value, in, out]");
            return std::nullopt;
        }
        // The order here is the array's layout, so changing it changes the meaning of existing
        // curve data.
        float* fields[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
        for (std::size_t i = 0; i < json.size(); ++i) {
            if (!json[i].is_number()) {
                Fail(error, where + " has a non-numeric entry");
                return std::nullopt;
            }
            *fields[i] = json[i].get<float>();
        }
        return key;
    }
    if (json.is_object()) {
        struct Field {
            const char* name;
            float* target;
            bool required;
        };
        const Field fields[] = {{"time", &key.time, true},
                                {"value", &key.value, true},
                                {"in", &key.inTangent, false},
                                {"out", &key.outTangent, false}};
        for (const auto& field : fields) {
            const auto it = json.find(field.name);
            if (it == json.end()) {
                if (field.required) {
                    Fail(error, where + " is missing \"" + field.name + "\"");
                    return std::nullopt;
                }
                continue;
            }
            if (!it->is_number()) {
                Fail(error, where + " field \"" + field.name + "\" must be a number");
                return std::nullopt;
            }
            *field.target = it->get<float>();
        }
        return key;
    }
    Fail(error, where + " must be an array or an object");
    return std::nullopt;
}

} // namespace

Curve::Curve(std::vector<Keyframe> sortedOrNot, WrapMode before, WrapMode after)
    : preWrap(before), postWrap(after), keys(std::move(sortedOrNot)) {
    // Stable, so keys at the same time keep the order they were given in. Such a pair makes a
    // step: the earlier one ends the segment before it and the later one starts the segment after
    // it.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
}

// With both tangents equal to the slope, the cubic becomes a straight line: from (0, 0) to (2, 6)
// the slope is 3, and time 1 gives 3. Equal times take slope 0 instead of dividing by zero.
Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float dt = t1 - t0;
    const float slope = dt != 0 ? (v1 - v0) / dt : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) {
    return Curve({{0.0f, value, 0.0f, 0.0f}});
}

// Flat tangents make the curve leave and arrive level: from (0, 0) to (2, 6), time 0.5 gives about
// 0.94 where a line gives 1.5.
Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

// Keys may be listed in any order, since the constructor sorts them. An empty list is accepted and
// makes a curve that evaluates to 0.
std::optional<Curve> Curve::FromJson(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        Fail(error, "curve must be an object");
        return std::nullopt;
    }
    const auto keysIt = json.find("keys");
    if (keysIt == json.end() || !keysIt->is_array()) {
        Fail(error, "curve needs a \"keys\" array");
        return std::nullopt;
    }
    std::vector<Keyframe> keys;
    keys.reserve(keysIt->size());
    for (std::size_t i = 0; i < keysIt->size(); ++i) {
        auto key = ReadKey((*keysIt)[i], i, error);
        if (!key) {
            return std::nullopt;
        }
        keys.push_back(*key);
    }
    WrapMode pre = WrapMode::Clamp;
    WrapMode post = WrapMode::Clamp;
    if (!ReadWrap(json, "preWrap", pre, error) || !ReadWrap(json, "postWrap", post, error)) {
        return std::nullopt;
    }
    return Curve(std::move(keys), pre, post);
}

void Curve::AddKey(const Keyframe& key) {
    // Inserts after existing keys of the same time, which matches the order the stable sort gives.
    keys.insert(std::upper_bound(keys.begin(), keys.end(), key, ByTime), key);
}

float Curve::Duration() const {
    // This is the last key's time, not the span between keys: keys at 2 and 5 give 5.
    return keys.empty() ? 0.0f : keys.back().time;
}

// Needs at least one key; Evaluate returns early for an empty curve before it gets here.
float Curve::Wrap(float t, WrapMode mode) const {
    const float start = keys.front().time;
    const float length = keys.back().time - start;
    // A zero length is clamped in every mode, because fmod by zero gives NaN.
    if (mode == WrapMode::Clamp || !(length > 0)) {
        return std::clamp(t, start, keys.back().time);
    }
    if (mode == WrapMode::Loop) {
        float local = std::fmod(t - start, length);
        // fmod keeps the sign of its first argument, so times before the start need one length
        // added. With keys from 1 to 5, time -1 gives -2, then 2, and so time 3.
        if (local < 0) local += length;
        return start + local;
    }
    const float period = 2 * length;
    float local = std::fmod(t - start, period);
    if (local < 0) local += period;
    // The second half of the period runs backwards. With keys from 1 to 5, time 7 is 6 into a
    // period of 8, which folds to 2 and so time 3.
    if (local > length) local = period - local;
    return start + local;
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) {
        return 0.0f;
    }
    // NaN compares false with every key, so the search below would run off the end and give the
    // last value instead of the first.
    if (keys.size() == 1 || std::isnan(t)) {
        return keys.front().value;
    }
    // A time exactly on the last key is not wrapped, so a looping curve still reaches its last
    // value there.
    if (t < keys.front().time) {
        t = Wrap(t, preWrap);
    } else if (t > keys.back().time) {
        t = Wrap(t, postWrap);
    }

    // First key strictly after t; the segment starts one before it.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Keyframe& key) { return time < key.time; });
    if (next == keys.begin()) {
        return keys.front().value;
    }
    // Reached on the last key, after clamping to it, and for an infinite time that Loop or
    // PingPong turned into NaN.
    if (next == keys.end()) {
        return keys.back().value;
    }
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // Always above zero: the search gives a.time <= t < b.time, so keys sharing a time are never
    // the two ends of a segment and `s` stays at or above 0.
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights: at s = 0 only a.value counts. At s = 0.5 the values weigh 0.5 each and the
    // tangents 0.125 and -0.125.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit time, so they scale with the segment's length.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace engine
