// The checks of numeric options, in the command line's own terms.
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/plain_number.h"

namespace app {

namespace {
std::string Shown(double bound) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", bound);
  return text;
}
}  // namespace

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
