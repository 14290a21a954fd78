// The ordered list of buildings a player climbs (one list per test group) and the tuning of
// each step. Content authors write them as content/progressions/<name>.json; see
// LoadProgression for the keys.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cobbleton {

class BlockLookup;

// A text resource: its name (the file's base name) and its text.
struct TextAsset {
  std::string name;
  std::string text;
};

struct BuildingInfo {
  std::string BuildingName;
  float LayerStrengthScaling = 1;
  int skyId = 0;
  int RewardXP = 0;
  std::string icon;  // icon name for the world map
  TextAsset Data;    // the building file
};

class BuildingProgression {
 public:
  BuildingProgression() = default;
  explicit BuildingProgression(std::vector<BuildingInfo> buildings) { SetBuildings(std::move(buildings)); }
  // The look-up points into the list, so copies rebuild their own.
  BuildingProgression(const BuildingProgression& o) : name(o.name) { SetBuildings(o.buildings); }
  BuildingProgression& operator=(const BuildingProgression& o) {
    if (this != &o) {
      name = o.name;
      SetBuildings(o.buildings);
    }
    return *this;
  }
  BuildingProgression(BuildingProgression&& o) noexcept : BuildingProgression(static_cast<const BuildingProgression&>(o)) {}
  BuildingProgression& operator=(BuildingProgression&& o) noexcept { return *this = static_cast<const BuildingProgression&>(o); }

  // Replaces the list and rebuilds the level look-up (what enabling the asset does).
  void SetBuildings(std::vector<BuildingInfo> buildings);

  // Valid for 0 <= level <= MaxLevel(); callers check first. Out of range asserts in debug and
  // answers the nearest level otherwise.
  [[nodiscard]] const BuildingInfo& GetBuilding(int level) const;
  // Number of buildings - 1 (-1 for an empty list).
  [[nodiscard]] int MaxLevel() const { return static_cast<int>(buildings.size()) - 1; }
  [[nodiscard]] bool Empty() const { return buildings.empty(); }

  std::string name;
  std::vector<BuildingInfo> buildings;
  std::map<int, const BuildingInfo*> buildingLookup;
};

// Reads a progression: {"name": "A", "buildings": [{"BuildingName": "...", "Data": "cottage",
// "LayerStrengthScaling": 1, "skyId": 0, "RewardXP": 10, "icon": "cottage"}, ...]}. Each "Data"
// names a building file of the resource folder "Buildings" (without ".json"); the file is read
// and validated. Problems are appended as "what: why" lines; nullopt when any exist.
[[nodiscard]] std::optional<BuildingProgression> LoadProgression(std::string_view text,
                                                                 const BlockLookup& lookup,
                                                                 std::vector<std::string>& problems);

}  // namespace cobbleton
