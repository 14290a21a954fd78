// Reads and validates arbitrary bytes as a building file. Corpus: content/Buildings.
//   ./build/fuzz/fuzz/building_file_fuzz -max_total_time=120 corpus/ content/Buildings
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "site/block_lookup.h"
#include "site/building_data.h"

namespace {
const cobbleton::BlockLookup& Lookup() {
  static const std::shared_ptr<cobbleton::BlockLookup> lookup = [] {
    std::vector<std::string> problems;
    auto l = cobbleton::LoadBlockLookup(problems);
    return l ? l : std::make_shared<cobbleton::BlockLookup>();
  }();
  return *lookup;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cobbleton::BuildingData building;
  const auto problems = cobbleton::CheckBuildingText(text, &Lookup(), &building);
  for (const auto& p : problems) (void)cobbleton::FormatProblem("fuzz", p);
  // A file that passes must write back and pass again.
  if (problems.empty()) {
    const std::string written = cobbleton::WriteBuilding(building);
    if (!cobbleton::CheckBuildingText(written, &Lookup()).empty()) __builtin_trap();
  }
  return 0;
}
