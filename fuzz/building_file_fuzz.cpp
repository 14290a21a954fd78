// Reads and validates arbitrary bytes as a building file, with the game's lenient read and the
// validator's strict one, and holds the fast forms against the document-model ones: the lenient
// read must be the full read's, and the direct writer must give the document model's bytes. Seeds: fuzz/corpus/building_file (small good and bad files; ctest
// replays them) and content/Buildings.
//   ./build/fuzz/fuzz/building_file_fuzz -max_total_time=120 corpus/ fuzz/corpus/building_file content/Buildings
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "site/block_lookup.h"
#include "site/building_data.h"
#include "site/building_manager.h"
#include "site/building_text.h"
#include "site/validate_files.h"
#include "tests/site/dom_building_writer.h"

namespace {
const cobbleton::BlockLookup& Lookup() {
  static const std::shared_ptr<cobbleton::BlockLookup> lookup = [] {
    std::vector<std::string> problems;
    auto l = cobbleton::LoadBlockLookup(problems);
    return l ? l : std::make_shared<cobbleton::BlockLookup>();
  }();
  return *lookup;
}

bool WithinBounds(const cobbleton::BuildingData& d) {
  return d.DimensionsX >= cobbleton::kMinBuildingSide && d.DimensionsX <= cobbleton::kMaxBuildingSide &&
         d.DimensionsY >= cobbleton::kMinBuildingSide && d.DimensionsY <= cobbleton::kMaxBuildingSide &&
         d.LayerCount <= cobbleton::kMaxBuildingLayers;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using cobbleton::ReadMode;
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)cobbleton::NotTextProblem(text);
  (void)cobbleton::BuildingManager::Load(text);

  // The fast path of the lenient read (a clean file) gives what the full read gives, to the bit.
  const cobbleton::BuildingParse fast = cobbleton::ParseBuilding(text);
  const cobbleton::BuildingParse full = cobbleton::ParseBuildingInFull(text);
  if (!(fast == full)) __builtin_trap();
  // So does the one-pass read of the writers' layout, where it takes the text at all.
  if (const auto layout = cobbleton::ReadWrittenBuilding(text); layout && !(full.data && *layout == *full.data)) {
    __builtin_trap();
  }
  if (fast.data) {
    const std::string written = cobbleton::WriteBuilding(*fast.data);
    if (written != cobbleton::WriteBuilding(*full.data)) __builtin_trap();
    if (written != site_test::WriteBuildingWithDom(*fast.data)) __builtin_trap();
  }

  cobbleton::BuildingData lenient, strict;
  const auto lenientProblems = cobbleton::CheckBuildingText(text, &Lookup(), &lenient);
  const auto strictProblems = cobbleton::CheckBuildingText(text, &Lookup(), &strict, ReadMode::Strict);
  for (const auto& p : strictProblems) (void)cobbleton::FormatProblem("fuzz", p);
  // What the strict read passes, the lenient one passes with the same records.
  if (strictProblems.empty() && (!lenientProblems.empty() || !(strict == lenient))) __builtin_trap();
  // A file that passes lies within the bounds, writes back and passes again in the same read.
  if (lenientProblems.empty()) {
    if (!WithinBounds(lenient)) __builtin_trap();
    if (!cobbleton::CheckBuildingText(cobbleton::WriteBuilding(lenient), &Lookup()).empty()) __builtin_trap();
  }
  if (strictProblems.empty()) {
    const std::string written = cobbleton::WriteBuilding(strict);
    if (!cobbleton::CheckBuildingText(written, &Lookup(), nullptr, ReadMode::Strict).empty()) __builtin_trap();
  }
  return 0;
}
