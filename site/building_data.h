// Building files: the records of one building (BuildingData, BlockData, RewardObjectData), their
// compact JSON form, and the check that a file describes full, consistent layers.
//
// One format serves the shipped buildings (content/Buildings), the editor's output and the
// site's saved progress. Writers emit keys in the fixed order below and records layer by layer
// (x outer, y inner); readers take keys in any order. The game's read is lenient (a missing key
// takes its default, an unknown one is passed over, so older files still load); the validator's
// read is strict and refuses every such file.
//
// Nothing in play lays a building out before ValidateBuilding has passed it: the site and the
// editor index their grids by the records' cells and would otherwise read outside them.
//
// The writer and the fast path of the lenient read are in building_text.cpp.
//
// Sections: enumerations, bounds, records, reading, writing, validation.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cobbleton {

class BlockLookup;

// --- enumerations ---------------------------------------------------------------------------

enum class BlockType : int { Base = 0, Diggable = 1, Buildable = 2, Empty = 3 };
enum class RewardType : int { GoldAmount = 0, GemAmount = 1, BuilderBox = 2, Bomb = 3, XP = 4 };
inline constexpr int kRewardTypeCount = 5;

// --- bounds ---------------------------------------------------------------------------------

// The largest grid a building may have, for every reader and for the building editor: a file
// beyond these is refused before any grid is sized from it, so the cell count
// (at most 64 x 64 x 64) never overflows.
inline constexpr int kMinBuildingSide = 1;     // cells along x and along y
inline constexpr int kMaxBuildingSide = 64;
inline constexpr int kMaxBuildingLayers = 64;  // LayerCount: diggable layers, base and building layers

// Grid position (x, y, z). For a block on the site z is the layer index; in a file record the
// third value is GridZ (relative to the base layer).
struct GridPos {
  int x = 0, y = 0, z = 0;
  constexpr bool operator==(const GridPos&) const = default;
};

// --- records --------------------------------------------------------------------------------

struct RewardObjectData {
  int id = 0;
  bool claimed = false;
  std::string hexColour;  // as written; readers tint the reward with its block's colour
  float rotation = 0;
  RewardType rewardType = RewardType::GoldAmount;
  float rewardValue = 0;
  bool operator==(const RewardObjectData&) const = default;
};

struct BlockData {
  int GridX = 0;
  int GridY = 0;
  int GridZ = 0;
  float Rotation = 0;
  int BlockID = 0;
  int DecorationFlags = 0;  // always written 0
  float Progress = 0;
  std::string hexColour;    // "RRGGBBAA"
  BlockType blockType = BlockType::Base;  // as written; readers take the kind from the template
  bool HasReward = false;
  RewardObjectData RewardData;
  bool operator==(const BlockData&) const = default;
};

struct BuildingData {
  int DimensionsX = 0;
  int DimensionsY = 0;
  int DiggableLayerCount = 0;
  int LayerCount = 0;
  std::vector<BlockData> Blocks;
  // "Rewards" is always written as [] and ignored when read.
  bool operator==(const BuildingData&) const = default;
};

// Layer index of a record: 0 is the highest diggable layer, DiggableLayerCount the base layer.
[[nodiscard]] inline int LayerIndexOf(const BlockData& b, int diggableLayerCount) {
  return b.GridZ + diggableLayerCount;
}

// One thing wrong with a building file. `record` is the index of the block record at fault, or
// -1 for a fault of the whole file (dimensions, record count, JSON that does not parse).
struct BuildingProblem {
  int record = -1;
  std::string message;
  bool operator==(const BuildingProblem&) const = default;
};

// "FILE: record N: what is wrong" or "FILE: what is wrong".
[[nodiscard]] std::string FormatProblem(std::string_view file, const BuildingProblem& problem);

// --- reading --------------------------------------------------------------------------------

// Lenient: the game's read. Strict: the validator's, which also refuses what the lenient read
// passes over: a missing key (every key the writers write is required), an unknown key, a key
// given twice in one object, a RewardData that is not an object (even when HasReward is false)
// or holds a wrong value, a hexColour that is not a colour (empty is allowed: the template's
// tint), a negative Progress, a Rewards that is not an array.
enum class ReadMode { Lenient, Strict };

struct BuildingParse {
  std::optional<BuildingData> data;        // set when the text is a building record
  std::vector<BuildingProblem> problems;   // why it is not (parse position, wrong value kinds)
  // Lenient read only: what the strict read would have refused, read with defaults instead.
  // (Keys given twice are only found by the strict read.)
  std::vector<BuildingProblem> notes;
  bool operator==(const BuildingParse&) const = default;
};

// Parses a building file. Keys may come in any order. A value of the wrong kind (a text where a
// number belongs, a fraction where a whole number belongs, a number outside the 32-bit range) is
// a problem, not a crash. Never throws. The sizes are not checked here: see SizeProblems.
// The lenient read of a clean file (what the game's writers make) takes a fast path; any other
// file is read in full, so the result is always what ParseBuildingInFull gives.
[[nodiscard]] BuildingParse ParseBuilding(std::string_view text, ReadMode mode = ReadMode::Lenient);

// How many texts ParseBuilding has read in this process (both reads, every thread): what shows
// that a building file is parsed once and then kept.
[[nodiscard]] std::uint64_t BuildingTextsParsed();

// The full read alone, through a document model of the whole text: the strict read, and the
// lenient one for a file that is not clean. Tests and benchmarks hold the fast path against it.
[[nodiscard]] BuildingParse ParseBuildingInFull(std::string_view text, ReadMode mode = ReadMode::Lenient);

// --- writing --------------------------------------------------------------------------------

// Compact JSON, keys in the file format's order, records in the order given (callers hand them
// layer by layer, x outer, y inner). DecorationFlags is written 0 and Rewards as []; a block
// without a reward is written with an empty one. Floats are written as the shortest decimal
// that reads back as the same float ("0.1"), whole ones with ".0"; one that is not finite as
// null. Written directly, without a document model (building_text.cpp).
[[nodiscard]] std::string WriteBuilding(const BuildingData& data);
// The same text for a building whose records are made as they are written: `record(i, scratch)`
// gives the record of place i (0 <= i < places), in write order, or null where there is none;
// it may fill `scratch` and return it. It is called from several threads at once (a large
// building is written in parts on every core), so it must only read. `grid` gives the sizes;
// its records are not read.
using RecordAt = std::function<const BlockData*(std::size_t i, BlockData& scratch)>;
[[nodiscard]] std::string WriteBuilding(const BuildingData& grid, std::size_t places, const RecordAt& record);

// The records of `data` sorted into the writers' order (layer index, then x, then y).
void SortIntoWriteOrder(BuildingData& data);

// --- validation -----------------------------------------------------------------------------

// The sizes against the bounds: each side 1 to 64 cells, 0 to 63 diggable layers, LayerCount
// from the diggable layers and the base up to 64. One problem per size broken, naming it.
[[nodiscard]] std::vector<BuildingProblem> SizeProblems(const BuildingData& data);

// Every invariant of a well-formed file: the sizes within the bounds (SizeProblems),
// one record per cell of every layer (DimensionsX x DimensionsY x LayerCount records, none
// duplicated, none missing), each record's cell and layer index inside the grid, finite
// numbers, and, when `lookup` is given, a template for every BlockID and every reward id.
// Returns every problem found: dimension and count faults, then the records' faults in record
// order, then the cells that have no record. Empty = well formed.
[[nodiscard]] std::vector<BuildingProblem> ValidateBuilding(const BuildingData& data,
                                                            const BlockLookup* lookup);

// Parse and validate in one step; problems of both kinds (validation only runs on text that
// parses without a problem).
[[nodiscard]] std::vector<BuildingProblem> CheckBuildingText(std::string_view text,
                                                             const BlockLookup* lookup,
                                                             BuildingData* out = nullptr,
                                                             ReadMode mode = ReadMode::Lenient);

}  // namespace cobbleton
