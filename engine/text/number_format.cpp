#include "engine/text/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// Integer text straight from to_chars, never through the C library's formatting.
std::string IntegerText(unsigned long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A finite value as decimal digits: digits[0] has place value 10^exponent. Digits carry
// no leading or trailing zeros; zero has no digits at all.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    [[nodiscard]] bool IsZero() const { return digits.empty(); }
};

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
}

// Reads "d.ddd...e±x" as to_chars writes it.
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d;
    d.negative = negative;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.digits.push_back(text[i]);
    }
    std::size_t start = e + 1;
    if (text[start] == '+') ++start;
    std::from_chars(text.data() + start, text.data() + text.size(), d.exponent);
    StripTrailingZeros(d);
    return d;
}

// Shortest round-trip digits: 2.675 reads "2.675", as it was written.
Decimal ToDecimal(double value) {
    if (value == 0) {
        return Decimal{std::signbit(value), {}, 0};
    }
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)),
                          std::signbit(value));
}

// Significant digits enough to hold a finite non-zero magnitude exactly: its integer digits and
// one decimal per binary place below the point, at most the 767 of the longest double.
int ExactDigitCount(double magnitude) {
    int exponent2 = 0;
    const double fraction = std::frexp(magnitude, &exponent2);  // magnitude = fraction * 2^exponent2
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int lowestPlace = exponent2 - 53 + std::countr_zero(significand);
    // 2^exponent2 has at most exponent2 * log10(2) + 1 digits.
    const int integerDigits = exponent2 > 0 ? exponent2 * 30103 / 100000 + 1 : 0;
    return std::clamp(integerDigits + std::max(0, -lowestPlace), 1, 767);
}

// Every digit of the double's binary value: 2.675 reads "2.674999999999999822364...".
// Rounding these once is rounding the double itself; rounding the shortest text instead
// would round twice.
Decimal ToExactDecimal(double value) {
    if (value == 0) {
        return Decimal{std::signbit(value), {}, 0};
    }
    char buffer[800];
    const double magnitude = std::fabs(value);
    const int precision = ExactDigitCount(magnitude) - 1;
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)),
                          std::signbit(value));
}

// Keeps the first `keep` digits, rounding on what is dropped.
void RoundAt(Decimal& d, int keep, Rounding rounding) {
    if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) {
        return;
    }
    if (keep < 0) {
        // Everything kept lies above the leading digit, so the value is below half a unit.
        d.digits.clear();
        return;
    }
    const auto index = static_cast<std::size_t>(keep);
    const char first = d.digits[index];
    // Trailing zeros are stripped, so any further digit means "more than a half".
    const bool beyondHalf = index + 1 < d.digits.size();
    bool up = false;
    if (first > '5' || (first == '5' && beyondHalf)) {
        up = true;
    } else if (first == '5') {
        up = rounding == Rounding::HalfAwayFromZero ||
             (index > 0 && (d.digits[index - 1] - '0') % 2 == 1);
    }
    d.digits.resize(index);
    if (up) {
        std::size_t i = index;
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i - 1];
        }
    }
    StripTrailingZeros(d);
}

void RoundToDecimals(Decimal& d, int decimals, Rounding rounding) {
    // Doubles span about 10^-324..10^308, so this bound never changes the outcome.
    decimals = std::clamp(decimals, -1000, 1000);
    RoundAt(d, d.exponent + 1 + decimals, rounding);
}

double ToDouble(const Decimal& d) {
    if (d.IsZero()) {
        return d.negative ? -0.0 : 0.0;
    }
    const int scale = d.exponent - static_cast<int>(d.digits.size()) + 1;
    const std::string text = d.digits + (scale < 0 ? "e-" : "e") +
                             IntegerText(static_cast<unsigned long long>(scale < 0 ? -scale : scale));
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Rounding can carry past the largest double; below the smallest it is zero anyway.
        value = d.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return d.negative ? -value : value;
}

// Digits before the decimal point, without leading zeros ("" when below one).
std::string IntegerDigits(const Decimal& d) {
    if (d.IsZero() || d.exponent < 0) {
        return {};
    }
    const auto count = static_cast<std::size_t>(d.exponent) + 1;
    std::string out = d.digits.substr(0, std::min(count, d.digits.size()));
    out.resize(count, '0');
    return out;
}

// Digits after the decimal point, without trailing zeros.
std::string FractionDigits(const Decimal& d) {
    const int size = static_cast<int>(d.digits.size());
    if (d.IsZero() || d.exponent + 1 >= size) {
        return {};
    }
    if (d.exponent >= 0) {
        return d.digits.substr(static_cast<std::size_t>(d.exponent) + 1);
    }
    return std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
}

std::string AppendExponent(std::string out, int exponent, int minDigits) {
    out.push_back(exponent < 0 ? '-' : '+');
    std::string digits = IntegerText(static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent));
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    return out + digits;
}

const char* NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string Sign(const Decimal& d) {
    return d.negative && !d.IsZero() ? "-" : "";
}

} // namespace

double RoundTo(double value, int decimals, Rounding rounding) {
    if (!std::isfinite(value)) {
        return value;
    }
    Decimal d = ToDecimal(value);
    RoundToDecimals(d, decimals, rounding);
    return ToDouble(d);
}

double RoundToSignificant(double value, int digits) {
    if (!std::isfinite(value) || digits < 1) {
        return value;
    }
    Decimal d = ToDecimal(value);
    RoundAt(d, digits, Rounding::HalfAwayFromZero);
    return ToDouble(d);
}

std::string FormatGeneral(double value, int significantDigits) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    const int precision = std::max(significantDigits, 1);
    Decimal d = ToExactDecimal(value);
    RoundAt(d, precision, Rounding::HalfAwayFromZero);
    if (d.IsZero()) {
        return "0";
    }
    std::string out = Sign(d);
    if (d.exponent > -5 && d.exponent < precision) {
        const std::string integer = IntegerDigits(d);
        const std::string fraction = FractionDigits(d);
        out += integer.empty() ? "0" : integer;
        if (!fraction.empty()) {
            out += "." + fraction;
        }
        return out;
    }
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
        out += "." + d.digits.substr(1);
    }
    return AppendExponent(out + "E", d.exponent, 2);
}

std::string FormatFloat(float value) {
    return FormatGeneral(static_cast<double>(value), 7);
}

std::string FormatDouble(double value) {
    return FormatGeneral(value, 15);
}

std::string FormatFixed(double value, int decimals, Rounding rounding) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    decimals = std::clamp(decimals, 0, 1000);
    Decimal d = ToDecimal(value);
    RoundToDecimals(d, decimals, rounding);
    const std::string integer = IntegerDigits(d);
    std::string out = Sign(d) + (integer.empty() ? "0" : integer);
    if (decimals > 0) {
        std::string fraction = FractionDigits(d);
        fraction.resize(static_cast<std::size_t>(decimals), '0');
        out += "." + fraction;
    }
    return out;
}

std::string FormatCustom(double value, std::string_view pattern, Rounding rounding) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    const auto isPlaceholder = [](char c) { return c == '0' || c == '#' || c == '.'; };
    const auto first = std::find_if(pattern.begin(), pattern.end(), isPlaceholder);
    if (first == pattern.end()) {
        return std::string(pattern);
    }
    const auto last = std::find_if(pattern.rbegin(), pattern.rend(), isPlaceholder).base();
    const auto bodyStart = static_cast<std::size_t>(first - pattern.begin());
    const auto bodyEnd = static_cast<std::size_t>(last - pattern.begin());
    const std::string_view prefix = pattern.substr(0, bodyStart);
    const std::string_view suffix = pattern.substr(bodyEnd);
    const std::string_view body = pattern.substr(bodyStart, bodyEnd - bodyStart);

    const std::size_t point = body.find('.');
    const std::string_view integerPart = body.substr(0, point);
    const std::string_view fractionPart =
        point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);

    // A '0' forces every integer place from it down to the point.
    const std::size_t firstZero = integerPart.find('0');
    const int minInteger =
        firstZero == std::string_view::npos ? 0 : static_cast<int>(integerPart.size() - firstZero);
    int maxFraction = 0;
    int minFraction = 0;
    for (std::size_t i = 0; i < fractionPart.size(); ++i) {
        if (fractionPart[i] == '0' || fractionPart[i] == '#') {
            ++maxFraction;
            if (fractionPart[i] == '0') minFraction = maxFraction;
        }
    }

    // Past 15 digits a double's decimal tail is noise (0.1 + 0.2), so it must not decide rounding.
    Decimal d = ToExactDecimal(value);
    RoundAt(d, 15, Rounding::HalfAwayFromZero);
    RoundToDecimals(d, maxFraction, rounding);

    std::string integer = IntegerDigits(d);
    if (static_cast<int>(integer.size()) < minInteger) {
        integer.insert(0, static_cast<std::size_t>(minInteger) - integer.size(), '0');
    }
    std::string fraction = FractionDigits(d);
    if (static_cast<int>(fraction.size()) < minFraction) {
        fraction.resize(static_cast<std::size_t>(minFraction), '0');
    }

    std::string out(prefix);
    out += Sign(d) + integer;
    if (!fraction.empty()) {
        out += "." + fraction;
    }
    out += suffix;
    return out;
}

std::string FormatExponent(double value, int decimals) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    decimals = std::clamp(decimals, 0, 1000);
    Decimal d = ToDecimal(value);
    RoundAt(d, decimals + 1, Rounding::HalfAwayFromZero);
    std::string mantissa = d.IsZero() ? std::string("0") : d.digits;
    mantissa.resize(static_cast<std::size_t>(decimals) + 1, '0');
    std::string out = Sign(d);
    out.push_back(mantissa[0]);
    if (decimals > 0) {
        out += "." + mantissa.substr(1);
    }
    return AppendExponent(out + "e", d.IsZero() ? 0 : d.exponent, 3);
}

std::string FormatPadded(long long value, int minDigits) {
    // Through unsigned so the most negative value has a magnitude too.
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = IntegerText(magnitude);
    if (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

} // namespace engine

