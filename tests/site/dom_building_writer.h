// The building file as the game wrote it through the document model, before the direct writer:
// the bytes WriteBuilding must keep giving. Tests hold the writer against it; the building-file
// benchmark times it beside the writer.
#pragma once

#include <charconv>
#include <string>

#include "engine/json.h"
#include "site/building_data.h"

namespace site_test {

inline std::string WriteBuildingWithDom(const cobbleton::BuildingData& data) {
  using engine::OrderedJson;
  // The float as the shortest decimal that reads back as the same float.
  const auto shortest = [](float f) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
  };
  OrderedJson root = OrderedJson::object();
  root["DimensionsX"] = data.DimensionsX;
  root["DimensionsY"] = data.DimensionsY;
  root["DiggableLayerCount"] = data.DiggableLayerCount;
  root["LayerCount"] = data.LayerCount;
  OrderedJson blocks = OrderedJson::array();
  for (const cobbleton::BlockData& b : data.Blocks) {
    OrderedJson rec = OrderedJson::object();
    rec["GridX"] = b.GridX;
    rec["GridY"] = b.GridY;
    rec["GridZ"] = b.GridZ;
    rec["Rotation"] = shortest(b.Rotation);
    rec["BlockID"] = b.BlockID;
    rec["DecorationFlags"] = 0;
    rec["Progress"] = shortest(b.Progress);
    rec["hexColour"] = b.hexColour;
    rec["blockType"] = static_cast<int>(b.blockType);
    rec["HasReward"] = b.HasReward;
    const cobbleton::RewardObjectData& w = b.HasReward ? b.RewardData : cobbleton::RewardObjectData{};
    OrderedJson reward = OrderedJson::object();
    reward["id"] = w.id;
    reward["claimed"] = w.claimed;
    reward["hexColour"] = w.hexColour;
    reward["rotation"] = shortest(w.rotation);
    reward["rewardType"] = static_cast<int>(w.rewardType);
    reward["rewardValue"] = shortest(w.rewardValue);
    rec["RewardData"] = std::move(reward);
    blocks.push_back(std::move(rec));
  }
  root["Blocks"] = std::move(blocks);
  root["Rewards"] = OrderedJson::array();
  return root.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace site_test
