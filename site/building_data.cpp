#include "site/building_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "engine/json.h"
#include "site/block_lookup.h"

namespace cobbleton {
namespace {

using engine::Json;
using engine::OrderedJson;

// Reads typed values out of one JSON object, noting every value of the wrong kind against
// the record it belongs to. A missing key leaves the default in place.
struct FieldReader {
  std::vector<BuildingProblem>& problems;
  int record;

  void Fault(const std::string& what) { problems.push_back({record, what}); }

  void Int(const Json& obj, const char* key, int& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    constexpr auto kMin = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto kMax = static_cast<double>(std::numeric_limits<int>::max());
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return Fault(std::string(key) + " is out of range");
      out = static_cast<int>(v);
    } else if (it->is_number_integer()) {
      const auto v = it->get<std::int64_t>();
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Fault(std::string(key) + " is out of range");
      out = static_cast<int>(v);
    } else if (it->is_number_float()) {
      const double v = it->get<double>();
      if (!std::isfinite(v) || v != std::trunc(v)) return Fault(std::string(key) + " is not a whole number");
      if (v < kMin || v > kMax) return Fault(std::string(key) + " is out of range");
      out = static_cast<int>(v);
    } else {
      Fault(std::string(key) + " is not a number");
    }
  }

  void Float(const Json& obj, const char* key, float& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number()) return Fault(std::string(key) + " is not a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      return Fault(std::string(key) + " is not a finite number");
    out = static_cast<float>(v);
  }

  void Bool(const Json& obj, const char* key, bool& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_boolean()) return Fault(std::string(key) + " is not true or false");
    out = it->get<bool>();
  }

  void String(const Json& obj, const char* key, std::string& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_string()) return Fault(std::string(key) + " is not a text");
    out = it->get<std::string>();
  }
};

// The float as the shortest decimal that reads back as the same float, so that a progress of
// 0.1 is written "0.1" and not the double nearest to the float.
double Shortest(float f) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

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

BuildingParse ParseBuilding(std::string_view text) {
  BuildingParse result;
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, column 5:
    // ..."; keep the position and the reason. A number too large for a double ("1e999") is
    // refused the same way.
    std::string what = e.what();
    const auto at = what.find("] ");
    if (at != std::string::npos) what = what.substr(at + 2);
    result.problems.push_back({-1, "JSON does not parse: " + what});
    return result;
  }
  if (!root.is_object()) {
    result.problems.push_back({-1, "the file is not a JSON object"});
    return result;
  }

  BuildingData data;
  FieldReader file{result.problems, -1};
  file.Int(root, "DimensionsX", data.DimensionsX);
  file.Int(root, "DimensionsY", data.DimensionsY);
  file.Int(root, "DiggableLayerCount", data.DiggableLayerCount);
  file.Int(root, "LayerCount", data.LayerCount);

  if (const auto it = root.find("Blocks"); it != root.end()) {
    if (!it->is_array()) {
      file.Fault("Blocks is not an array");
    } else {
      data.Blocks.reserve(it->size());
      int index = 0;
      for (const Json& rec : *it) {
        FieldReader r{result.problems, index};
        BlockData b;
        if (!rec.is_object()) {
          r.Fault("is not a JSON object");
        } else {
          r.Int(rec, "GridX", b.GridX);
          r.Int(rec, "GridY", b.GridY);
          r.Int(rec, "GridZ", b.GridZ);
          r.Float(rec, "Rotation", b.Rotation);
          r.Int(rec, "BlockID", b.BlockID);
          r.Float(rec, "Progress", b.Progress);
          r.String(rec, "hexColour", b.hexColour);
          // blockType and DecorationFlags are ignored when read; the template decides the kind.
          r.Bool(rec, "HasReward", b.HasReward);
          if (const auto rd = rec.find("RewardData"); rd != rec.end() && !rd->is_null()) {
            if (!rd->is_object()) {
              if (b.HasReward) r.Fault("RewardData is not a JSON object");
            } else {
              // A reward record that is not used (HasReward false) cannot spoil the block.
              std::vector<BuildingProblem> rewardProblems;
              FieldReader rr{rewardProblems, index};
              RewardObjectData& w = b.RewardData;
              rr.Int(*rd, "id", w.id);
              rr.Bool(*rd, "claimed", w.claimed);
              rr.String(*rd, "hexColour", w.hexColour);
              rr.Float(*rd, "rotation", w.rotation);
              int type = 0;
              rr.Int(*rd, "rewardType", type);
              w.rewardType = static_cast<RewardType>(type);
              rr.Float(*rd, "rewardValue", w.rewardValue);
              if (b.HasReward) {
                for (auto& p : rewardProblems) {
                  p.message = "RewardData " + p.message;
                  result.problems.push_back(std::move(p));
                }
              }
            }
          }
        }
        data.Blocks.push_back(std::move(b));
        ++index;
      }
    }
  }
  if (result.problems.empty()) result.data = std::move(data);
  return result;
}

std::string WriteBuilding(const BuildingData& data) {
  OrderedJson root = OrderedJson::object();
  root["DimensionsX"] = data.DimensionsX;
  root["DimensionsY"] = data.DimensionsY;
  root["DiggableLayerCount"] = data.DiggableLayerCount;
  root["LayerCount"] = data.LayerCount;
  OrderedJson blocks = OrderedJson::array();
  for (const BlockData& b : data.Blocks) {
    OrderedJson rec = OrderedJson::object();
    rec["GridX"] = b.GridX;
    rec["GridY"] = b.GridY;
    rec["GridZ"] = b.GridZ;
    rec["Rotation"] = Shortest(b.Rotation);
    rec["BlockID"] = b.BlockID;
    rec["DecorationFlags"] = 0;
    rec["Progress"] = Shortest(b.Progress);
    rec["hexColour"] = b.hexColour;
    rec["blockType"] = static_cast<int>(b.blockType);
    rec["HasReward"] = b.HasReward;
    const RewardObjectData& w = b.HasReward ? b.RewardData : RewardObjectData{};
    OrderedJson reward = OrderedJson::object();
    reward["id"] = w.id;
    reward["claimed"] = w.claimed;
    reward["hexColour"] = w.hexColour;
    reward["rotation"] = Shortest(w.rotation);
    reward["rewardType"] = static_cast<int>(w.rewardType);
    reward["rewardValue"] = Shortest(w.rewardValue);
    rec["RewardData"] = std::move(reward);
    blocks.push_back(std::move(rec));
  }
  root["Blocks"] = std::move(blocks);
  root["Rewards"] = OrderedJson::array();
  // Replacement instead of an exception for a hexColour holding invalid UTF-8.
  return root.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

void SortIntoWriteOrder(BuildingData& data) {
  const int d = data.DiggableLayerCount;
  std::stable_sort(data.Blocks.begin(), data.Blocks.end(), [d](const BlockData& a, const BlockData& b) {
    const int la = LayerIndexOf(a, d), lb = LayerIndexOf(b, d);
    if (la != lb) return la < lb;
    if (a.GridX != b.GridX) return a.GridX < b.GridX;
    return a.GridY < b.GridY;
  });
}

std::vector<BuildingProblem> ValidateBuilding(const BuildingData& data, const BlockLookup* lookup) {
  std::vector<BuildingProblem> problems;
  auto fault = [&](int record, std::string what) { problems.push_back({record, std::move(what)}); };

  const int dx = data.DimensionsX, dy = data.DimensionsY, dig = data.DiggableLayerCount, lc = data.LayerCount;
  bool gridOk = true;
  if (dx < 1) fault(-1, "DimensionsX is " + std::to_string(dx) + "; a building needs at least 1"), gridOk = false;
  if (dy < 1) fault(-1, "DimensionsY is " + std::to_string(dy) + "; a building needs at least 1"), gridOk = false;
  if (dig < 0) fault(-1, "DiggableLayerCount is " + std::to_string(dig) + "; it cannot be negative"), gridOk = false;
  if (gridOk && static_cast<long long>(lc) < static_cast<long long>(dig) + 1) {
    fault(-1, "LayerCount is " + std::to_string(lc) + "; with " + std::to_string(dig) +
                  " diggable layers it needs at least " + std::to_string(static_cast<long long>(dig) + 1) +
                  " (the base layer)");
    gridOk = false;
  }
  long long expected = -1;
  if (gridOk) {
    expected = static_cast<long long>(dx) * dy * lc;  // each factor < 2^31: no overflow
    if (static_cast<long long>(data.Blocks.size()) != expected) {
      fault(-1, "holds " + std::to_string(data.Blocks.size()) + " block records; DimensionsX x DimensionsY x LayerCount = " +
                    std::to_string(dx) + " x " + std::to_string(dy) + " x " + std::to_string(lc) + " = " +
                    std::to_string(expected));
    }
  }

  std::unordered_map<long long, int> firstRecord;
  firstRecord.reserve(data.Blocks.size());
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
    const long long layer = static_cast<long long>(b.GridZ) + dig;
    if (gridOk && (layer < 0 || layer >= lc)) {
      fault(rec, "GridZ " + std::to_string(b.GridZ) + " gives layer index " + std::to_string(layer) +
                     ", outside 0 to " + std::to_string(lc - 1));
      inGrid = false;
    }
    if (inGrid) {
      const long long cell = (layer * dx + b.GridX) * dy + b.GridY;
      const auto [it, fresh] = firstRecord.emplace(cell, rec);
      if (!fresh) {
        fault(rec, CellText(b.GridX, b.GridY, static_cast<int>(layer)) + " is already given by record " +
                       std::to_string(it->second));
      }
    }
    if (lookup && !lookup->HasBlock(b.BlockID)) {
      fault(rec, "BlockID " + std::to_string(b.BlockID) + " has no block template");
    }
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
  if (gridOk && static_cast<long long>(firstRecord.size()) < expected && expected <= kMaxListedCells) {
    for (int layer = 0; layer < lc; ++layer)
      for (int x = 0; x < dx; ++x)
        for (int y = 0; y < dy; ++y) {
          const long long cell = (static_cast<long long>(layer) * dx + x) * dy + y;
          if (!firstRecord.count(cell)) fault(-1, CellText(x, y, layer) + " has no record");
        }
  }
  return problems;
}

std::vector<BuildingProblem> CheckBuildingText(std::string_view text, const BlockLookup* lookup, BuildingData* out) {
  BuildingParse parse = ParseBuilding(text);
  if (!parse.data) return std::move(parse.problems);
  auto problems = ValidateBuilding(*parse.data, lookup);
  if (out && problems.empty()) *out = std::move(*parse.data);
  return problems;
}

}  // namespace cobbleton
