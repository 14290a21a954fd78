// BuildingManager: the one object that reads and writes building files. The site reads saved
// progress and shipped buildings through it; the editor writes its output with it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "site/building_data.h"
#include "site/building_progression.h"

namespace cobbleton {

class BuildingManager : public engine::Component, public engine::SingleInstance<BuildingManager> {
 public:
  // Parses a building file, leniently (missing keys take their defaults, with one warning).
  // JSON that does not parse, values of the wrong kind and a grid beyond the bounds
  // (SizeProblems) log an error each and give nullopt. No other invariant is checked here: see
  // ValidateBuilding.
  [[nodiscard]] static std::optional<BuildingData> Load(std::string_view s);
  [[nodiscard]] static std::optional<BuildingData> Load(const TextAsset& t);

  // The asset of a building file with its lenient read made now and kept in it
  // (TextAsset::parse) instead of its text, for the loaders that read a file once for the
  // whole run.
  [[nodiscard]] static TextAsset Prepare(std::string name, std::string_view text);
  // The lenient read of `t`: the kept one (waited for when it is being made behind), or else
  // its text parsed now.
  [[nodiscard]] static std::shared_ptr<const BuildingParse> Parse(const TextAsset& t);
  // CheckBuildingText for an asset, from its kept read when it has one.
  [[nodiscard]] static std::vector<BuildingProblem> Check(const TextAsset& t, const BlockLookup* lookup,
                                                          BuildingData* out = nullptr);
  // The same for a read made already: its problems, or else ValidateBuilding's.
  [[nodiscard]] static std::vector<BuildingProblem> Check(const BuildingParse& parse, const BlockLookup* lookup,
                                                          BuildingData* out = nullptr);

  // Writes `toSave` as `filename`.json into the folder `path`, replacing an existing file
  // (atomically). False, with a log line, when no name is set or the file cannot be written.
  bool Save(const BuildingData& toSave, const std::filesystem::path& path);

  // Sets the base name used by Save. Takes a name, not a path: an empty name, one holding a
  // "/" or "\\", "." or "..", or a control character, is refused with a warning and the old
  // name stays. Returns whether it was taken.
  bool SetFilename(std::string_view name);
  [[nodiscard]] const std::string& Filename() const { return filename; }

  // Every building file of the resource folder "Buildings", sorted by name; kept in
  // allBuildings.
  std::vector<TextAsset> GetSavedBuildingFiles();
  // The same for the building files of `folder` (the editor's, which it also writes to).
  std::vector<TextAsset> GetSavedBuildingFiles(const std::filesystem::path& folder);

  std::vector<TextAsset> allBuildings;

 protected:
  void Awake() override { RegisterInstance(this); }

 private:
  std::string filename;
};

// Why `name` cannot be a building file name, or empty when it can.
[[nodiscard]] std::string BuildingNameProblem(std::string_view name);

}  // namespace cobbleton
