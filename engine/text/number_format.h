// Culture-invariant number rounding and formatting for UI text and save files.
//
// Output never depends on the process locale: always '.' as the decimal point and no
// digit grouping. Rounding to decimal places works on the shortest decimal digits that
// round-trip a double, so 2.675 rounds as the text "2.675" reads rather than as its binary
// approximation. Rounding to a count of significant digits for text (the general format and
// the 15-digit step of custom patterns) works on the double's exact value, so it rounds once:
// 7.389499999999995 (exactly 7.38949999999999946...) is 7.38949999999999 at 15 digits.
// Non-finite values print as "NaN", "Infinity" and "-Infinity".
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class Rounding { HalfToEven, HalfAwayFromZero };

// Rounds to a number of decimal places; negative counts round to tens, hundreds, ...
[[nodiscard]] double RoundTo(double value, int decimals, Rounding rounding);
// Rounds halves away from zero to a number of significant digits; digits < 1 leaves the
// value unchanged.
[[nodiscard]] double RoundToSignificant(double value, int digits);

// General format: at most significantDigits significant digits of the exact value (halves away
// from zero), trailing zeros dropped, fixed notation for moderate exponents and "1.5E+20"
// style otherwise.
[[nodiscard]] std::string FormatGeneral(double value, int significantDigits);
// The usual precision of a single and a double: 7 and 15 significant digits.
[[nodiscard]] std::string FormatFloat(float value);
[[nodiscard]] std::string FormatDouble(double value);

// Exactly `decimals` digits after the point.
[[nodiscard]] std::string FormatFixed(double value, int decimals,
                                      Rounding rounding = Rounding::HalfAwayFromZero);

// Patterns of '0' (always shown) and '#' (shown when significant) digits with an
// optional '.', e.g. "0", "00", "0.00", "0.###". Characters before the first or after the
// last placeholder are copied as they are. The value is taken to 15 significant digits of
// its exact value before rounding to the pattern's last digit. A result of zero never carries a sign.
[[nodiscard]] std::string FormatCustom(double value, std::string_view pattern,
                                       Rounding rounding = Rounding::HalfAwayFromZero);

// "1.23e+004" style: exactly `decimals` decimals, lower-case e, signed exponent of at
// least three digits.
[[nodiscard]] std::string FormatExponent(double value, int decimals);

// Zero-padded to at least minDigits digits, the sign in front: -5 with 2 is "-05".
[[nodiscard]] std::string FormatPadded(long long value, int minDigits);

} // namespace engine
