#include "site/site_progress.h"

namespace cobbleton {

BuildingData SiteProgress::ToBuilding() const {
  BuildingData data;
  data.DimensionsX = dimensionsX;
  data.DimensionsY = dimensionsY;
  data.DiggableLayerCount = diggableLayerCount;
  data.LayerCount = layerCount;
  data.Blocks.reserve(cells.size());
  auto reward = rewards.begin();
  std::size_t i = 0;
  for (int layer = 0; layer < layerCount; ++layer)
    for (int x = 0; x < dimensionsX; ++x)
      for (int y = 0; y < dimensionsY; ++y, ++i) {
        const BlockRecord& cell = cells[i];
        if (!cell.present) continue;
        BlockData& d = data.Blocks.emplace_back(ToBlockData(cell, {x, y, layer - diggableLayerCount}));
        while (reward != rewards.end() && reward->first < i) ++reward;
        if (reward != rewards.end() && reward->first == i) {
          d.HasReward = true;
          d.RewardData = reward->second;
        }
      }
  return data;
}

}  // namespace cobbleton
