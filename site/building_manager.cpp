/*
 * Turns building text into data and back, and lists the building files of a folder. Text goes
 * through ParseBuilding, and the result is either shared through an asset's kept read or made
 * afresh from the asset's text. Load judges the parse and the grid size alone, while Check goes on
 * to the block table. Save depends on state: SetFilename must have accepted a name first. Listing
 * a folder refills allBuildings and returns a copy of it.
 */
#include "site/building_manager.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "site/building_reads.h"

namespace cobbleton {

std::string BuildingNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name == "." || name == "..") return "\"" + std::string(name) + "\" is not a file name";
  for (const char c : name) {
    if (c == '/' || c == '\\') return "the name holds a folder separator";
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would compare as -61, below
    // 0x20, and names beyond ASCII would be refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "the name holds a control character";
  }
  // Single dots are allowed, two in a row are not: "tower.old" passes and "tower..old" is refused.
  if (name.find("..") != std::string_view::npos) return "the name holds \"..\"";
  return {};
}

namespace {

// The lenient read: a file that does not parse, or whose grid is beyond the bounds, is refused
// with an error; what an older file leaves out is read with defaults, and one warning says so.
std::optional<BuildingData> ReadLeniently(BuildingParse parse, std::string_view name) {
  const std::vector<BuildingProblem> problems = parse.data ? SizeProblems(*parse.data) : parse.problems;
  if (!problems.empty()) {
    for (const auto& p : problems) engine::Log::Error(FormatProblem(name, p));
    return std::nullopt;
  }
  if (!parse.notes.empty()) {
    std::string line = FormatProblem(name, parse.notes.front()) + "; read leniently";
    if (parse.notes.size() > 1) line += " (and " + std::to_string(parse.notes.size() - 1) + " more like it)";
    engine::Log::Warning(line + ". `cobbleton validate` lists them.");
  }
  return std::move(parse.data);
}

}  // namespace

std::optional<BuildingData> BuildingManager::Load(std::string_view s) {
  return ReadLeniently(ParseBuilding(s), "building file");
}

// Parse may return the read that other assets share, so it is copied into the by-value parameter;
// ReadLeniently can then move the data out without emptying the shared one.
std::optional<BuildingData> BuildingManager::Load(const TextAsset& t) { return ReadLeniently(*Parse(t), t.name); }

TextAsset BuildingManager::Prepare(std::string name, std::string_view text) {
  return TextAsset{std::move(name), {}, std::make_shared<const BuildingRead>(ParseBuilding(text))};
}

std::shared_ptr<const BuildingParse> BuildingManager::Parse(const TextAsset& t) {
  if (t.parse) return t.parse->Get();
  return std::make_shared<const BuildingParse>(ParseBuilding(t.text));
}

std::vector<BuildingProblem> BuildingManager::Check(const TextAsset& t, const BlockLookup* lookup, BuildingData* out) {
  if (!t.parse) return CheckBuildingText(t.text, lookup, out);
  return Check(*t.parse->Get(), lookup, out);
}

std::vector<BuildingProblem> BuildingManager::Check(const BuildingParse& parse, const BlockLookup* lookup,
                                                    BuildingData* out) {
  // Without data there is nothing to validate, so the parse's own problems are the answer and
  // `out` stays as it was.
  if (!parse.data) return parse.problems;
  auto problems = ValidateBuilding(*parse.data, lookup);
  if (out && problems.empty()) *out = *parse.data;
  return problems;
}

bool BuildingManager::SetFilename(std::string_view name) {
  if (const std::string why = BuildingNameProblem(name); !why.empty()) {
    engine::Log::Warning("Building file name refused: " + why + "; give a plain name without folders.");
    return false;
  }
  filename = std::string(name);
  return true;
}

bool BuildingManager::Save(const BuildingData& toSave, const std::filesystem::path& path) {
  if (filename.empty()) {
    engine::Log::Warning("Building not saved: no file name set.");
    return false;
  }
  // The extension is appended, not replaced, so "tower.old" is written as "tower.old.json".
  return engine::Files::WriteAtomic(path / (filename + ".json"), WriteBuilding(toSave));
}

std::vector<TextAsset> BuildingManager::GetSavedBuildingFiles() {
  return GetSavedBuildingFiles(engine::Files::ContentDir() / "Buildings");
}

std::vector<TextAsset> BuildingManager::GetSavedBuildingFiles(const std::filesystem::path& folder) {
  allBuildings.clear();
  std::error_code ec;
  // With the error code passed, a folder that cannot be opened gives an empty range instead of an
  // exception, and so an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string why;
    if (auto text = engine::Files::ReadAll(entry.path(), &why)) {
      allBuildings.push_back({entry.path().stem().string(), std::move(*text)});
    } else {
      engine::Log::Warning("Building file " + entry.path().string() + " skipped: " + why);
    }
  }
  std::sort(allBuildings.begin(), allBuildings.end(),
            [](const TextAsset& a, const TextAsset& b) { return a.name < b.name; });
  return allBuildings;
}

}  // namespace cobbleton
