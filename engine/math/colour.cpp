/*
 * Converts colours between float channels and hex text, and blends and compares them. Parsing
 * strips an optional '#', checks the length, then reads every digit before building a colour, so
 * bad text gives nullopt and never a partial result. Writing goes the other way through ToByte,
 * which brings each channel into byte range first.
 */
#include "engine/math/colour.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int ToByte(float channel) {
    // Written so NaN lands on 0 instead of reaching lround.
    if (!(channel > 0.0f)) return 0;
    // Settles large and infinite channels before the rounding; below this, 0.5 gives 127.5, which
    // lround takes to 128.
    if (channel >= 1.0f) return 255;
    return static_cast<int>(std::lround(channel * 255.0f));
}

void AppendByte(std::string& out, int byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.push_back(digits[(byte >> 4) & 15]);
    out.push_back(digits[byte & 15]);
}

} // namespace

std::optional<Colour> Colour::ParseHtml(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    const std::size_t length = text.size();
    if (length != 3 && length != 4 && length != 6 && length != 8) {
        return std::nullopt;
    }
    int values[8] = {};
    for (std::size_t i = 0; i < length; ++i) {
        values[i] = HexDigit(text[i]);
        if (values[i] < 0) {
            return std::nullopt;
        }
    }
    // Three or four digits are one per channel, six or eight are two: "F80" gives 255, 136, 0 and
    // "FF8000" gives 255, 128, 0.
    const bool shortForm = length <= 4;
    const std::size_t channels = shortForm ? length : length / 2;
    // Alpha keeps this 1 when the text has only three channels.
    float out[4] = {1, 1, 1, 1};
    for (std::size_t c = 0; c < channels; ++c) {
        // A single digit stands for itself repeated: "F" is 0xFF.
        const int byte = shortForm ? values[c] * 17 : values[2 * c] * 16 + values[2 * c + 1];
        out[c] = static_cast<float>(byte) / 255.0f;
    }
    return Colour{out[0], out[1], out[2], out[3]};
}

std::string Colour::ToHexRGBA() const {
    std::string out;
    out.reserve(8);
    for (float channel : {r, g, b, a}) {
        AppendByte(out, ToByte(channel));
    }
    return out;
}

std::string Colour::ToHtmlRGBA() const {
    return "#" + ToHexRGBA();
}

Colour Colour::Lerp(const Colour& from, const Colour& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

// The tolerance is inclusive, and a NaN channel makes the colours unequal, even to themselves.
bool NearlyEqual(const Colour& a, const Colour& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

} // namespace engine
