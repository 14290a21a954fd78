// The ordered list of buildings a player climbs (one list per test group) and the tuning of
// each step. Content authors write them as content/progressions/<name>.json; see
// LoadProgression for the keys.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct PixelPicture;
}  // namespace engine

namespace cobbleton {

class BlockLookup;
class BuildingRead;

// A text resource: its name (the file's base name) and its text.
struct TextAsset {
  TextAsset() = default;
  TextAsset(std::string name, std::string text, std::shared_ptr<const BuildingRead> parse = {})
      : name(std::move(name)), text(std::move(text)), parse(std::move(parse)) {}

  std::string name;
  std::string text;  // empty when `parse` is set: the read is what readers take
  // For a building file read once for the run, its lenient read (BuildingRead: made at load
  // by BuildingManager::Prepare, or behind the first frame by a BuildingFileCache). Every copy
  // of the asset shares it, so that laying the building out or holding saved progress against
  // it never parses the file again, and copying the asset copies no text. Empty: readers parse
  // `text`.
  std::shared_ptr<const BuildingRead> parse;
};

struct BuildingInfo {
  std::string BuildingName;
  float LayerStrengthScaling = 1;
  int skyId = 0;
  int RewardXP = 0;
  std::string icon;  // icon name for the world map
  std::shared_ptr<const engine::PixelPicture> iconPicture;  // content/icons/<icon>.json, once read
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
  // A move takes the list (the building files' texts with it) and leaves the other empty.
  BuildingProgression(BuildingProgression&& o) noexcept { *this = std::move(o); }
  BuildingProgression& operator=(BuildingProgression&& o) noexcept {
    if (this != &o) {
      name = std::move(o.name);
      SetBuildings(std::move(o.buildings));
      o.SetBuildings({});
    }
    return *this;
  }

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

// The building files that progressions name, each read from the resource folder "Buildings",
// parsed and validated against one block table once, however many progressions and levels name
// it. The assets it hands out carry their read (TextAsset::parse).
//
// A cache made while a ReadingBehind lives on the same thread (the game's start-up) reads
// behind: it hands its files to the reading workers (ReadBehind) and returns at once; each file
// is read, parsed and checked there, or by its first reader, and its faults are logged then,
// once, with file, record and key named. Otherwise every file is read and checked before
// ReadAll returns, and its faults are in File::problems.
class BuildingFileCache {
 public:
  explicit BuildingFileCache(const BlockLookup& lookup);

  struct File {
    bool read = false;                  // else nothing below is set but readProblem
    std::string readProblem;            // why the file could not be read
    TextAsset asset;                    // the name and the read
    std::vector<std::string> problems;  // "Buildings/NAME.json: ..." for each fault of the file
  };

  // While one lives, the caches made on its thread read behind (see above). The block table
  // they check against must be held by a shared_ptr; a cache with one that is not reads at once.
  class ReadingBehind {
   public:
    ReadingBehind();
    ~ReadingBehind();
    ReadingBehind(const ReadingBehind&) = delete;
    ReadingBehind& operator=(const ReadingBehind&) = delete;

   private:
    bool outer;
  };

  // Once every read behind has ended: each fault they found in this run, as "Buildings/NAME.json:
  // ..." (the game's commands stop on any, as they stopped before the first frame when the
  // files were read at once).
  [[nodiscard]] static std::vector<std::string> FaultsReadBehind();

  // The file "Buildings/<name>.json", read on the first call for `name`.
  const File& Get(const std::string& name);
  // Reads the named files not read yet, parsing and checking them side by side (the largest
  // first) on the machine's cores, or hands them to the reading workers when the cache reads
  // behind; Get then answers from what was read.
  void ReadAll(const std::vector<std::string>& names);
  // How many files have been read.
  [[nodiscard]] std::size_t Size() const { return files.size(); }

 private:
  // The file's text into `file` (read, readProblem, the asset's name and text); false when it
  // could not be read.
  static bool ReadText(const std::string& name, File& file);
  // The read text parsed into the asset and checked against the block table.
  void Check(File& file) const;
  // The named files not read yet, each given a read that the workers make.
  void HandBehind(const std::vector<std::string>& names);

  const BlockLookup* lookup;
  std::shared_ptr<const BlockLookup> sharedLookup;  // set when the cache reads behind
  std::map<std::string, File, std::less<>> files;
};

// Reads a progression: {"name": "A", "buildings": [{"BuildingName": "...", "Data": "cottage",
// "LayerStrengthScaling": 1, "skyId": 0, "RewardXP": 10, "icon": "cottage"}, ...]}. Each "Data"
// names a building file of the resource folder "Buildings" (without ".json"); the file is taken
// from `files` (read and validated there once; a cache that reads behind logs the file's faults
// instead). Problems are appended as "what: why" lines; nullopt when any exist.
[[nodiscard]] std::optional<BuildingProgression> LoadProgression(std::string_view text, BuildingFileCache& files,
                                                                 std::vector<std::string>& problems);
// The same with a cache of its own.
[[nodiscard]] std::optional<BuildingProgression> LoadProgression(std::string_view text,
                                                                 const BlockLookup& lookup,
                                                                 std::vector<std::string>& problems);

}  // namespace cobbleton
