// The checks of numeric options, in the command line's own terms.
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/plain_number.h"

namespace app {

namespace {
// Fifteen significant digits show a bound such as 0.1 as 0.1, without the tail of its binary form;
// 40 characters hold the longest such text.
std::string Shown(double bound) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", bound);
  return text;
}
}  // namespace

// Returns an empty string on success, else the reason, and sets w and h only when both sides have
// passed. The first x splits the text, so "540x960x2" has its height read from "960x2".
std::string ParseSize(const std::string& text, int& w, int& h) {
  constexpr int kMinSide = 64, kMaxSide = 8192;
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return Quoted(text) + " is not WxH, such as 540x960";
  std::string why;
  const auto width = ParseWhole(std::string_view(text).substr(0, x), kMinSide, kMaxSide, why);
  if (!width) return "width " + why;
  const auto height = ParseWhole(std::string_view(text).substr(x + 1), kMinSide, kMaxSide, why);
  if (!height) return "height " + why;
  w = static_cast<int>(*width);
  h = static_cast<int>(*height);
  return {};
}

// CLI11 takes an empty string as acceptance and other text as the error. The bounds are captured
// by value because the validator outlives this call.
CLI::Validator WholeNumber(std::uint64_t min, std::uint64_t max) {
  return CLI::Validator(
      [min, max](std::string& text) {
        std::string why;
        return ParseWhole(text, min, max, why) ? std::string() : why;
      },
      "whole number " + std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator DecimalNumber(double min, double max) {
  return CLI::Validator(
      [min, max](std::string& text) {
        std::string why;
        return ParseDecimal(text, min, max, why) ? std::string() : why;
      },
      "number " + Shown(min) + ".." + Shown(max));
}

}  // namespace app
