/*
 * Turns building text into records and checks that those records fill a grid. ParseBuilding tries
 * a quick read for lenient calls and otherwise hands over to ParseBuildingInFull, which walks a
 * JSON tree and reads each field through FieldReader. A problem withholds the data, while a note
 * only travels beside it. ValidateBuilding works on data that has been read: it checks the sizes
 * first, because its cell index is only built when they hold, and then goes through the records.
 * CheckBuildingText runs the two in that order. The one piece of state that outlives a call is an
 * atomic count of texts parsed.
 */
#include "site/building_data.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_set>

#include "engine/json.h"
#include "engine/math/colour.h"
#include "site/block_lookup.h"
#include "site/building_text.h"

namespace cobbleton {
namespace {

using engine::Json;

// `text` in quotes for a message: at most 40 characters, control characters shown as "?".
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    // Plain char may be signed, so a byte from 0x80 up could compare as negative and fall under
    // 0x20. Without the cast, UTF-8 letters would turn into "?".
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  // Text of exactly 40 bytes is shown whole; the dots appear from 41 on.
  if (text.size() > kShown) out += "...";
  return out + "\"";
}

// Reads typed values out of one JSON object, noting every value of the wrong kind against the
// record it belongs to. What only the strict read refuses (a missing or unknown key, a value
// the game reads with a default) goes to `loose`: the problems themselves in the strict read,
// the parse's notes in the lenient one. A missing key leaves the default in place.
struct FieldReader {
  // One entry here is enough for ParseBuildingInFull to return no data. In the strict read both
  // references name the same vector.
  std::vector<BuildingProblem>& problems;
  std::vector<BuildingProblem>& loose;
  // Index into Blocks, or -1 for the keys of the file itself.
  int record;
  std::string prefix;  // "RewardData " for the keys of a reward

  void Fault(const std::string& what) { problems.push_back({record, prefix + what}); }
  void Loose(const std::string& what) { loose.push_back({record, prefix + what}); }

  // Returns a pointer into `obj`, so it lasts only as long as the document does. A key that is
  // present with a JSON null counts as found, and then fails the kind check of the calling method.
  const Json* Find(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      Loose(std::string(key) + " is missing");
      return nullptr;
    }
    return &*it;
  }

  void UnknownKeys(const Json& obj, std::span<const std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::find(known.begin(), known.end(), it.key()) == known.end()) Loose("key " + Quoted(it.key()) + " is unknown");
    }
  }

  // Writes `out` only when the value passes, so a refused one leaves the default. Whole numbers in
  // float form are accepted: 3.0 and 1e3 give 3 and 1000, while 3.5 is a fault.
  void Int(const Json& obj, const char* key, int& out) {
    const Json* v = Find(obj, key);
    if (!v) return;
    // A double holds both int limits exactly, so the comparison below has no rounding at its
    // edges.
    constexpr auto kMin = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto kMax = static_cast<double>(std::numeric_limits<int>::max());
    // This test has to come first, because is_number_integer is also true for unsigned values.
    // Read as a signed 64-bit number, 18446744073709551615 would become -1 and pass the range
    // check.
    if (v->is_number_unsigned()) {
      const auto n = v->get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return Fault(std::string(key) + " is out of range");
      out = static_cast<int>(n);
    } else if (v->is_number_integer()) {
      const auto n = v->get<std::int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return Fault(std::string(key) + " is out of range");
      out = static_cast<int>(n);
    } else if (v->is_number_float()) {
      const double n = v->get<double>();
      if (!std::isfinite(n) || n != std::trunc(n)) return Fault(std::string(key) + " is not a whole number");
      // The range is checked before the cast, since converting a double that does not fit into an
      // int is undefined.
      if (n < kMin || n > kMax) return Fault(std::string(key) + " is out of range");
      out = static_cast<int>(n);
    } else {
      Fault(std::string(key) + " is not a number");
    }
  }

  void Float(const Json& obj, const char* key, float& out) {
    const Json* v = Find(obj, key);
    if (!v) return;
    if (!v->is_number()) return Fault(std::string(key) + " is not a number");
    const double n = v->get<double>();
    // Checked while still a double: 1e39 is finite here but lies beyond the largest float, about
    // 3.4e38.
    if (!std::isfinite(n) || std::fabs(n) > std::numeric_limits<float>::max())
      return Fault(std::string(key) + " is not a finite number");
    out = static_cast<float>(n);
  }

  void Bool(const Json& obj, const char* key, bool& out) {
    const Json* v = Find(obj, key);
    if (!v) return;
    // Numbers are not taken as flags, so 0 and 1 are faults too.
    if (!v->is_boolean()) return Fault(std::string(key) + " is not true or false");
    out = v->get<bool>();
  }

  void String(const Json& obj, const char* key, std::string& out) {
    const Json* v = Find(obj, key);
    if (!v) return;
    if (!v->is_string()) return Fault(std::string(key) + " is not a text");
    out = v->get<std::string>();
  }
};

// Finds every key that one object of the document holds twice; the parser itself keeps the
// last silently. Fed by the parser's callback, it follows the path into the document so that a
// duplicate inside a block record is reported against that record.
class DuplicateKeys {
 public:
  explicit DuplicateKeys(std::vector<BuildingProblem>& problems) : problems(problems) {}

  // Keeps `levels` as a stack of the containers now open. A plain value and a closing container
  // both complete one element of whatever encloses them, which is why both lead to NextElement.
  bool Event(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: levels.push_back(Level{true, {}, {}, 0}); break;
      case Json::parse_event_t::array_start: levels.push_back(Level{false, {}, {}, 0}); break;
      case Json::parse_event_t::key: Key(parsed.get_ref<const std::string&>()); break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        // The closed container has to go first, so that the step below moves the index of its
        // parent.
        levels.pop_back();
        NextElement();
        break;
      case Json::parse_event_t::value: NextElement(); break;
    }
    return true;  // keep everything
  }

 private:
  struct Level {
    bool object;
    std::unordered_set<std::string> keys;  // objects: the keys seen so far
    std::string key;                        // objects: the key whose value is being read
    std::size_t index = 0;                  // arrays: the element being read
  };

  // Does nothing for the root or inside an object, where the current key marks the position
  // instead of an index.
  void NextElement() {
    if (!levels.empty() && !levels.back().object) ++levels.back().index;
  }

  // Called for each key before its value is read. The first sighting only fills the set; every
  // further one adds a problem, so a key given three times is reported twice.
  void Key(const std::string& key) {
    levels.back().key = key;
    if (levels.back().keys.insert(key).second) return;
    // Blocks[N] is record N; anything deeper is named by its path ("RewardData").
    int record = -1;
    std::size_t from = 0;
    // The levels are the root object, the Blocks array and then the record. For "id" twice in the
    // RewardData of the sixth block, record is 5 and the path starts at level 2, giving
    // "RewardData key "id" appears more than once".
    if (levels.size() >= 3 && levels[0].object && levels[0].key == "Blocks" && !levels[1].object) {
      record = static_cast<int>(levels[1].index);
      from = 2;
    }
    std::string where;
    // Stops before the last level, which is the object holding the duplicate; its current key is
    // the one named in the message.
    for (std::size_t i = from; i + 1 < levels.size(); ++i) {
      if (levels[i].object) {
        where += (where.empty() ? "" : ".") + levels[i].key;
      } else {
        where += "[" + std::to_string(levels[i].index) + "]";
      }
    }
    problems.push_back({record, (where.empty() ? "" : where + " ") + "key " + Quoted(key) + " appears more than once"});
  }

  std::vector<BuildingProblem>& problems;
  std::vector<Level> levels;
};

// Gives the shortest decimal that reads back as the same float, so -0.5 shows as "-0.5" and not
// "-0.500000". to_chars writes no terminator, hence the string is built from the end pointer.
std::string NumberText(float f) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  return std::string(buf, end);
}

void ReadReward(const Json& rd, FieldReader& r, RewardObjectData& w) {
  r.UnknownKeys(rd, kRewardKeys);
  r.Int(rd, "id", w.id);
  r.Bool(rd, "claimed", w.claimed);
  r.String(rd, "hexColour", w.hexColour);  // ignored by the readers: the block's colour tints the reward
  r.Float(rd, "rotation", w.rotation);
  int type = 0;
  r.Int(rd, "rewardType", type);
  // Any int is cast without a range check, which the enum's fixed int type allows.
  // ValidateBuilding refuses kinds outside 0 to 4 for blocks that have a reward.
  w.rewardType = static_cast<RewardType>(type);
  r.Float(rd, "rewardValue", w.rewardValue);
}

// Fills `b` field by field and carries on after a fault, so one pass can report several for the
// same record. HasReward must be read before RewardData, because it decides how faults in the
// reward count.
void ReadBlock(const Json& rec, FieldReader& r, bool strict, BlockData& b) {
  r.UnknownKeys(rec, kBlockKeys);
  r.Int(rec, "GridX", b.GridX);
  r.Int(rec, "GridY", b.GridY);
  r.Int(rec, "GridZ", b.GridZ);
  r.Float(rec, "Rotation", b.Rotation);
  r.Int(rec, "BlockID", b.BlockID);
  // DecorationFlags and blockType are ignored when read (the template decides the kind): only
  // the strict read looks at them at all.
  FieldReader ignored{r.loose, r.loose, r.record, r.prefix};
  int unused = 0;
  // Both lists of `ignored` are the loose one, so even a value of the wrong kind leaves only a
  // note in the lenient read. The number itself is dropped, and `b` keeps its default flags and
  // blockType.
  ignored.Int(rec, "DecorationFlags", unused);
  r.Float(rec, "Progress", b.Progress);
  // The negative value stays in the record; in the lenient read it is merely noted.
  if (b.Progress < 0) r.Loose("Progress is " + NumberText(b.Progress) + "; it cannot be negative");
  r.String(rec, "hexColour", b.hexColour);
  if (!b.hexColour.empty() && !engine::Colour::ParseHtml("#" + b.hexColour)) {
    r.Loose("hexColour " + Quoted(b.hexColour) +
            " is not a colour; write RRGGBBAA, or leave it empty for the template's own tint");
  }
  ignored.Int(rec, "blockType", unused);
  r.Bool(rec, "HasReward", b.HasReward);

  // A missing RewardData is a loose finding even when HasReward is true; the lenient read then
  // keeps the default reward, with id 0.
  const Json* rd = r.Find(rec, "RewardData");
  if (!rd) return;
  if (!rd->is_object()) {
    // Without a reward the game never looks at it; the writers always write an object.
    if (b.HasReward) return r.Fault("RewardData is not a JSON object");
    return r.Loose("RewardData is not a JSON object");
  }
  // A reward record that is not used (HasReward false) cannot spoil the block in the game.
  std::vector<BuildingProblem> dropped;
  // When the reward does not count, its findings go to the local list and vanish on return. Fields
  // that read correctly still land in the record.
  const bool counts = b.HasReward || strict;
  FieldReader rr{counts ? r.problems : dropped, counts ? r.loose : dropped, r.record, "RewardData "};
  ReadReward(*rd, rr, b.RewardData);
}

// `layer` is the index counted from 0, not the record's GridZ.
std::string CellText(int x, int y, int layer) {
  return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") of layer index " + std::to_string(layer);
}

}  // namespace

std::string FormatProblem(std::string_view file, const BuildingProblem& problem) {
  std::string out(file);
  out += ": ";
  if (problem.record >= 0) out += "record " + std::to_string(problem.record) + ": ";
  out += problem.message;
  return out;
}

namespace {
// Relaxed order is enough because no other data is published through this number.
std::atomic<std::uint64_t> textsParsed{0};
}  // namespace

std::uint64_t BuildingTextsParsed() { return textsParsed.load(std::memory_order_relaxed); }

BuildingParse ParseBuilding(std::string_view text, ReadMode mode) {
  // Counted before the path is chosen, so a text that falls through to the full read counts once.
  // Direct calls to ParseBuildingInFull are not counted.
  textsParsed.fetch_add(1, std::memory_order_relaxed);
  if (mode == ReadMode::Lenient) {
    // An empty result is not an error, only a sign that the full read must decide. A text accepted
    // here returns with no problems and no notes.
    if (std::optional<BuildingData> clean = ReadCleanBuilding(text)) {
      BuildingParse result;
      result.data = std::move(clean);
      return result;
    }
  }
  return ParseBuildingInFull(text, mode);
}

// Returns data exactly when no problem was found. Once the text has parsed as an object, reading
// goes on past faults so that they are all gathered.
BuildingParse ParseBuildingInFull(std::string_view text, ReadMode mode) {
  BuildingParse result;
  const bool strict = mode == ReadMode::Strict;
  Json root;
  try {
    if (strict) {
      // Writes straight into the result, so duplicates are listed ahead of the field faults found
      // later.
      DuplicateKeys duplicates(result.problems);
      root = Json::parse(text.begin(), text.end(), [&duplicates](int, Json::parse_event_t event, Json& parsed) {
        return duplicates.Event(event, parsed);
      });
    } else {
      root = Json::parse(text.begin(), text.end());
    }
  } catch (const Json::exception& e) {
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, column 5:
    // ..."; keep the position and the reason. A number too large for a double ("1e999") is
    // refused the same way.
    std::string what = e.what();
    const auto at = what.find("] ");
    if (at != std::string::npos) what = what.substr(at + 2);
    result.problems.clear();  // duplicates found before the fault do not matter beside it
    result.problems.push_back({-1, "JSON does not parse: " + what});
    return result;
  }
  // Valid JSON may also be an array or a bare number, and the field reads below need an object.
  if (!root.is_object()) {
    result.problems.push_back({-1, "the file is not a JSON object"});
    return result;
  }

  // This choice is the whole difference for missing and unknown keys: in the strict read they join
  // the problems and withhold the data, in the lenient one they become notes.
  std::vector<BuildingProblem>& loose = strict ? result.problems : result.notes;
  BuildingData data;
  FieldReader file{result.problems, loose, -1, ""};
  file.UnknownKeys(root, kBuildingKeys);
  file.Int(root, "DimensionsX", data.DimensionsX);
  file.Int(root, "DimensionsY", data.DimensionsY);
  file.Int(root, "DiggableLayerCount", data.DiggableLayerCount);
  file.Int(root, "LayerCount", data.LayerCount);

  if (const Json* blocks = file.Find(root, "Blocks")) {
    if (!blocks->is_array()) {
      file.Fault("Blocks is not an array");
    } else {
      data.Blocks.reserve(blocks->size());
      int index = 0;
      for (const Json& rec : *blocks) {
        // Each record gets its own reader, so its findings carry its index, and a broken record
        // does not stop the ones after it.
        FieldReader r{result.problems, loose, index, ""};
        BlockData b;
        if (!rec.is_object()) {
          r.Fault("is not a JSON object");
        } else {
          ReadBlock(rec, r, strict, b);
        }
        data.Blocks.push_back(std::move(b));
        ++index;
      }
    }
  }
  // "Rewards" is ignored when read; the writers always write [].
  if (const Json* rewards = file.Find(root, "Rewards"); rewards && !rewards->is_array()) file.Loose("Rewards is not an array");

  if (result.problems.empty()) result.data = std::move(data);
  return result;
}

void SortIntoWriteOrder(BuildingData& data) {
  const int d = data.DiggableLayerCount;
  // With two diggable layers, GridZ -2 gives layer 0 and sorts first, and the base at GridZ 0
  // gives layer 2. The stable sort keeps records of the same cell in their former order.
  std::stable_sort(data.Blocks.begin(), data.Blocks.end(), [d](const BlockData& a, const BlockData& b) {
    const int la = LayerIndexOf(a, d), lb = LayerIndexOf(b, d);
    if (la != lb) return la < lb;
    if (a.GridX != b.GridX) return a.GridX < b.GridX;
    return a.GridY < b.GridY;
  });
}

std::vector<BuildingProblem> SizeProblems(const BuildingData& data) {
  std::vector<BuildingProblem> problems;
  auto fault = [&](std::string what) { problems.push_back({-1, std::move(what)}); };
  const auto side = [&](const char* name, int cells) {
    if (cells < kMinBuildingSide) {
      fault(std::string(name) + " is " + std::to_string(cells) + "; a building needs at least " +
            std::to_string(kMinBuildingSide));
    } else if (cells > kMaxBuildingSide) {
      fault(std::string(name) + " is " + std::to_string(cells) + "; a building has at most " +
            std::to_string(kMaxBuildingSide) + " cells per side");
    }
  };
  side("DimensionsX", data.DimensionsX);
  side("DimensionsY", data.DimensionsY);
  const int dig = data.DiggableLayerCount, lc = data.LayerCount;
  constexpr int kMaxDiggable = kMaxBuildingLayers - 1;  // the base layer is always there
  // Guards the minimum for LayerCount below. With a bad count that minimum would mean nothing, and
  // adding 1 to the largest int would overflow.
  const bool digOk = dig >= 0 && dig <= kMaxDiggable;
  if (dig < 0) fault("DiggableLayerCount is " + std::to_string(dig) + "; it cannot be negative");
  if (dig > kMaxDiggable) {
    fault("DiggableLayerCount is " + std::to_string(dig) + "; a building has at most " + std::to_string(kMaxDiggable) +
          " diggable layers (" + std::to_string(kMaxBuildingLayers) + " layers with the base)");
  }
  // At most one problem is reported for LayerCount. With 3 diggable layers, 3 is too few, 4 is the
  // least allowed and 65 is too many.
  if (lc > kMaxBuildingLayers) {
    fault("LayerCount is " + std::to_string(lc) + "; a building has at most " + std::to_string(kMaxBuildingLayers) +
          " layers");
  } else if (digOk && lc < dig + 1) {
    fault("LayerCount is " + std::to_string(lc) + "; with " + std::to_string(dig) +
          " diggable layers it needs at least " + std::to_string(dig + 1) + " (the base layer)");
  }
  return problems;
}

// Gathers problems instead of stopping at the first. With null `lookup` the template checks are
// left out.
std::vector<BuildingProblem> ValidateBuilding(const BuildingData& data, const BlockLookup* lookup) {
  std::vector<BuildingProblem> problems = SizeProblems(data);
  auto fault = [&](int record, std::string what) { problems.push_back({record, std::move(what)}); };

  const int dx = data.DimensionsX, dy = data.DimensionsY, dig = data.DiggableLayerCount, lc = data.LayerCount;
  // Everything that indexes the grid depends on this. When it is false, no cell table is made and
  // the position checks are skipped, but block and reward ids are still checked.
  const bool gridOk = problems.empty();
  long long expected = -1;
  if (gridOk) {
    expected = static_cast<long long>(dx) * dy * lc;  // within the bounds: at most 64^3
    // A wrong count does not end the check; the loop below can still show which cells are doubled
    // or empty.
    if (static_cast<long long>(data.Blocks.size()) != expected) {
      fault(-1, "holds " + std::to_string(data.Blocks.size()) + " block records; DimensionsX x DimensionsY x LayerCount = " +
                    std::to_string(dx) + " x " + std::to_string(dy) + " x " + std::to_string(lc) + " = " +
                    std::to_string(expected));
    }
  }

  // The record that first gave each cell (-1: none yet), for a grid within the bounds.
  std::vector<int> firstRecord(gridOk ? static_cast<std::size_t>(expected) : 0, -1);
  long long cellsGiven = 0;
  for (std::size_t i = 0; i < data.Blocks.size(); ++i) {
    const BlockData& b = data.Blocks[i];
    const int rec = static_cast<int>(i);
    bool inGrid = gridOk;
    if (gridOk && (b.GridX < 0 || b.GridX >= dx)) {
      fault(rec, "GridX " + std::to_string(b.GridX) + " is outside the grid (0 to " + std::to_string(dx - 1) + ")");
      inGrid = false;
    }
    if (gridOk && (b.GridY < 0 || b.GridY >= dy)) {
      fault(rec, "GridY " + std::to_string(b.GridY) + " is outside the grid (0 to " + std::to_string(dy - 1) + ")");
      inGrid = false;
    }
    // Added as long long because GridZ comes from the file unbounded, and an int sum could
    // overflow before the range test.
    const long long layer = static_cast<long long>(b.GridZ) + dig;
    if (gridOk && (layer < 0 || layer >= lc)) {
      fault(rec, "GridZ " + std::to_string(b.GridZ) + " gives layer index " + std::to_string(layer) +
                     ", outside 0 to " + std::to_string(lc - 1));
      inGrid = false;
    }
    if (inGrid) {
      // Same order as the writers: layer, then x, then y. In a 4 x 3 grid, layer 1, x 2, y 1 gives
      // (1 * 4 + 2) * 3 + 1 = 19. The index fits only because inGrid has confirmed all three
      // parts.
      int& first = firstRecord[static_cast<std::size_t>((layer * dx + b.GridX) * dy + b.GridY)];
      // The first record keeps the cell, so later duplicates all name that one and are not added
      // to cellsGiven.
      if (first >= 0) {
        fault(rec, CellText(b.GridX, b.GridY, static_cast<int>(layer)) + " is already given by record " +
                       std::to_string(first));
      } else {
        first = rec;
        ++cellsGiven;
      }
    }
    if (lookup && !lookup->HasBlock(b.BlockID)) {
      fault(rec, "BlockID " + std::to_string(b.BlockID) + " has no block template");
    }
    // The reward of a block without HasReward is not looked at, so its kind and id may be
    // anything.
    if (b.HasReward) {
      const int type = static_cast<int>(b.RewardData.rewardType);
      if (type < 0 || type >= kRewardTypeCount) {
        fault(rec, "rewardType " + std::to_string(type) + " is not a reward kind (0 to " +
                       std::to_string(kRewardTypeCount - 1) + ")");
      }
      if (lookup && !lookup->HasReward(b.RewardData.id)) {
        fault(rec, "reward id " + std::to_string(b.RewardData.id) + " has no reward template");
      }
    }
  }

  // Name the holes too, as long as listing them stays readable.
  constexpr long long kMaxListedCells = 100000;
  // A full grid skips the scan. A 64 x 64 x 64 one has 262144 cells and is over the limit, but its
  // holes never pass unnoticed: an empty cell means that the record count is off, or that some
  // record is a duplicate or outside the grid, and each of these is already reported.
  if (gridOk && cellsGiven < expected && expected <= kMaxListedCells) {
    for (int layer = 0; layer < lc; ++layer)
      for (int x = 0; x < dx; ++x)
        for (int y = 0; y < dy; ++y) {
          const long long cell = (static_cast<long long>(layer) * dx + x) * dy + y;
          if (firstRecord[static_cast<std::size_t>(cell)] < 0) fault(-1, CellText(x, y, layer) + " has no record");
        }
  }
  return problems;
}

// `out` is written only when both steps find nothing, so on failure the caller's data stays as it
// was. Notes from a lenient read are not passed on.
std::vector<BuildingProblem> CheckBuildingText(std::string_view text, const BlockLookup* lookup, BuildingData* out,
                                               ReadMode mode) {
  BuildingParse parse = ParseBuilding(text, mode);
  if (!parse.data) return std::move(parse.problems);
  auto problems = ValidateBuilding(*parse.data, lookup);
  // Moved out last, since the validation above still reads the parsed data.
  if (out && problems.empty()) *out = std::move(*parse.data);
  return problems;
}

}  // namespace cobbleton
