/*
 * Checks building files one at a time and prints a verdict for each. A file passes through three
 * gates in order: it must be readable, its bytes must be text, and its content must parse and hold
 * together. The first gate that fails settles the file, so the JSON check never sees binary data.
 * Only the tally of bad files outlives an iteration.
 */
#include "site/validate_files.h"

#include <cstdio>

#include "engine/files/files.h"
#include "site/building_data.h"

namespace cobbleton {

std::string NotTextProblem(std::string_view bytes) {
  const auto at = [](std::size_t offset, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return std::string("is not a text file: byte ") + hex + " at offset " + std::to_string(offset) +
           " (a building file is JSON text)";
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      const bool space = c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
      if (c < 0x20 && !space) return at(i, c);
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, then the continuation bytes, with the
    // ranges that rule out overlong forms, surrogates and code points beyond U+10FFFF.
    std::size_t length = 0;
    // Bounds for the second byte only; later ones use 0x80 to 0xBF. After 0xE0 the low bound
    // rises, so E0 80 80, an overlong form, fails at its second byte.
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return at(i, c);
    }
    for (std::size_t k = 1; k < length; ++k) {
      // A sequence cut off by the end of the data is reported at its lead byte, a wrong
      // continuation byte at its own offset.
      if (i + k >= bytes.size()) return at(i, c);
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return at(i + k, next);
    }
    i += length;
  }
  return {};
}

int ValidateBuildingFiles(const std::vector<std::string>& files, const BlockLookup* lookup, std::ostream& out) {
  int malformed = 0;
  for (const std::string& file : files) {
    std::string why;
    const auto text = engine::Files::ReadAll(file, &why);
    if (!text) {
      if (why == "is a folder") why += " (name the building files in it, for example " + file + "/*.json)";
      out << file << ": " << why << '\n';
      ++malformed;
      continue;
    }
    if (const std::string binary = NotTextProblem(*text); !binary.empty()) {
      out << file << ": " << binary << '\n';
      ++malformed;
      continue;
    }
    const auto problems = CheckBuildingText(*text, lookup, nullptr, ReadMode::Strict);
    if (problems.empty()) {
      out << file << ": ok\n";
      continue;
    }
    // Counts the file once, however many problems follow.
    ++malformed;
    for (const auto& p : problems) out << FormatProblem(file, p) << '\n';
  }
  return malformed;
}

}  // namespace cobbleton
