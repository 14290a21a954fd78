// Plain decimal numbers: what the command's options, play scripts and the editor's fields take
// as numbers. Read without the locale (a comma is never a decimal point). Digits,
// and where a fraction makes sense one '.' between digits ("2", "0.5", "007"). No sign, no
// exponent, no hex, no inf or nan, no spaces: "-1", "+2", "1e9", "0x10", ".5" and "nan" are all
// refused, so a number means what it looks like and always lies within the bounds given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Messages show at most this many characters of an offending text.
inline constexpr std::size_t kShownTextLength = 80;
// A plain number longer than this is refused as too long (a mistake, not a quantity).
inline constexpr std::size_t kMaxNumberLength = 32;

// `text` in double quotes, cut after kShownTextLength bytes ("..." marks the cut, which never
// splits a UTF-8 character), control characters shown as '?'.
[[nodiscard]] std::string Quoted(std::string_view text);

// The value of `text` when it is a plain decimal number from `min` to `max`; otherwise nullopt
// and `why` says so, starting with the quoted text:
//   "1e9" is not a plain decimal number (digits with an optional fraction, such as 2 or 0.5)
//   "-1" is out of range: must be ≥ 0
//   "90000" is out of range: must be ≤ 86400
[[nodiscard]] std::optional<double> ParseDecimal(std::string_view text, double min, double max, std::string& why);

// The same for whole numbers (digits only): "2.5" is not a whole number (digits only).
[[nodiscard]] std::optional<std::uint64_t> ParseWhole(std::string_view text, std::uint64_t min, std::uint64_t max,
                                                      std::string& why);

}  // namespace engine
