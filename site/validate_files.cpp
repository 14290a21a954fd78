#include "site/validate_files.h"

#include "engine/files/files.h"
#include "site/building_data.h"

namespace cobbleton {

int ValidateBuildingFiles(const std::vector<std::string>& files, const BlockLookup* lookup, std::ostream& out) {
  int malformed = 0;
  for (const std::string& file : files) {
    const auto text = engine::Files::ReadAll(file);
    if (!text) {
      out << file << ": cannot be read\n";
      ++malformed;
      continue;
    }
    const auto problems = CheckBuildingText(*text, lookup);
    if (problems.empty()) {
      out << file << ": ok\n";
      continue;
    }
    ++malformed;
    for (const auto& p : problems) out << FormatProblem(file, p) << '\n';
  }
  return malformed;
}

}  // namespace cobbleton
