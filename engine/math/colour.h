// Linear RGBA colour with channels in 0..1, plus the hex forms used by content and
// building files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Colour {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static const Colour White;
    static const Colour Black;
    static const Colour Clear;
    static const Colour Red;
    static const Colour Green;
    static const Colour Blue;
    static const Colour Yellow;
    static const Colour Cyan;
    static const Colour Magenta;
    static const Colour Grey;

    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA", hex digits in either case; the '#' is
    // optional because building files store bare "RRGGBBAA". Missing alpha means opaque.
    [[nodiscard]] static std::optional<Colour> ParseHtml(std::string_view text);

    // "RRGGBBAA", upper case, each channel clamped to 0..1 and rounded to a byte.
    [[nodiscard]] std::string ToHexRGBA() const;
    // "#RRGGBBAA".
    [[nodiscard]] std::string ToHtmlRGBA() const;

    // Blend from a to b; t is clamped to 0..1.
    [[nodiscard]] static Colour Lerp(const Colour& a, const Colour& b, float t);

    // Exact comparison; use NearlyEqual for computed colours.
    [[nodiscard]] bool operator==(const Colour&) const = default;
};

// Every channel within tolerance.
[[nodiscard]] bool NearlyEqual(const Colour& a, const Colour& b, float tolerance = 1e-4f);

inline constexpr Colour Colour::White{1, 1, 1, 1};
inline constexpr Colour Colour::Black{0, 0, 0, 1};
inline constexpr Colour Colour::Clear{0, 0, 0, 0};
inline constexpr Colour Colour::Red{1, 0, 0, 1};
inline constexpr Colour Colour::Green{0, 1, 0, 1};
inline constexpr Colour Colour::Blue{0, 0, 1, 1};
inline constexpr Colour Colour::Yellow{1, 0.92f, 0.016f, 1};
inline constexpr Colour Colour::Cyan{0, 1, 1, 1};
inline constexpr Colour Colour::Magenta{1, 0, 1, 1};
inline constexpr Colour Colour::Grey{0.5f, 0.5f, 0.5f, 1};

} // namespace engine
