/*
 * Turns text into a bounded number or a message saying why it was refused. Each parser first
 * passes the text through a form check, whose non-empty result ends the parse; only then does
 * from_chars read it, and the value is held against the bounds. The caller's `why` doubles as the
 * success flag, so it is overwritten at the start and is empty when a value is returned.
 */
#include "engine/text/plain_number.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace engine {

namespace {

// Refusing empty text here is what makes PlainDecimal turn down ".5" and "2.".
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool PlainDecimal(std::string_view text) {
  // Splits at the first point only: "1.2.3" leaves "2.3" on the right, which fails on its second
  // point.
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return AllDigits(text);
  return AllDigits(text.substr(0, dot)) && AllDigits(text.substr(dot + 1));
}

std::string Shown(double bound) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", bound);
  return text;
}

// The part every refusal shares: a malformed number, one too long, or a negative one.
// Empty when `text` has the plain form (and `plain` says which form that is).
std::string FormProblem(std::string_view text, bool plain, const char* form, const std::string& min) {
  if (!plain) {
    const bool negative = text.size() > 1 && text[0] == '-' && PlainDecimal(text.substr(1));
    if (negative) return Quoted(text) + " is out of range: must be ≥ " + min;
    return Quoted(text) + " is not " + form;
  }
  // Tested after the form, so long malformed text is reported as malformed.
  if (text.size() > kMaxNumberLength)
    return Quoted(text) + " is too long for a number (at most " + std::to_string(kMaxNumberLength) + " characters)";
  return {};
}

}  // namespace

std::string Quoted(std::string_view text) {
  // With 79 ASCII bytes followed by a two-byte character, the cut at 80 lands on its second byte
  // and moves back to 79.
  std::size_t shown = std::min(text.size(), kShownTextLength);
  // Never half a UTF-8 character.
  while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
  std::string out = "\"";
  // Control characters would reach the terminal as they are.
  for (char c : text.substr(0, shown)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return out + (shown < text.size() ? "...\"" : "\"");
}

std::optional<double> ParseDecimal(std::string_view text, double min, double max, std::string& why) {
  why = FormProblem(text, PlainDecimal(text),
                    "a plain decimal number (digits with an optional fraction, such as 2 or 0.5)", Shown(min));
  if (!why.empty()) return std::nullopt;
  double value = 0;
  // The result code can be ignored: the form is checked, and at most 32 characters can't overflow
  // a double.
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < min) why = Quoted(text) + " is out of range: must be ≥ " + Shown(min);
  if (value > max) why = Quoted(text) + " is out of range: must be ≤ " + Shown(max);
  if (!why.empty()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ParseWhole(std::string_view text, std::uint64_t min, std::uint64_t max,
                                        std::string& why) {
  why = FormProblem(text, AllDigits(text), "a whole number (digits only)", std::to_string(min));
  if (!why.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < min) why = Quoted(text) + " is out of range: must be ≥ " + std::to_string(min);
  // On overflow from_chars leaves `value` at 0, which may already have set the "≥ min" message;
  // this later test replaces it with the right one.
  if (error == std::errc::result_out_of_range || value > max)
    why = Quoted(text) + " is out of range: must be ≤ " + std::to_string(max);
  if (!why.empty()) return std::nullopt;
  return value;
}

}  // namespace engine
