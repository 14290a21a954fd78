/*
 * Turns the flat cell array back into a building, either as a record or straight as text. Both
 * routes shift the stored layer down by the diggable count: with 2 diggable layers, stored layer 0
 * becomes -2. ToBuilding walks cells and rewards side by side, while ToText works each cell out
 * from its index alone.
 */
#include "site/site_progress.h"

#include <algorithm>

namespace cobbleton {

namespace {

BuildingData GridOf(const SiteProgress& p) {
  BuildingData data;
  data.DimensionsX = p.dimensionsX;
  data.DimensionsY = p.dimensionsY;
  data.DiggableLayerCount = p.diggableLayerCount;
  data.LayerCount = p.layerCount;
  return data;
}

}  // namespace

BuildingData SiteProgress::ToBuilding() const {
  BuildingData data = GridOf(*this);
  data.Blocks.reserve(cells.size());
  auto reward = rewards.begin();
  std::size_t i = 0;
  for (int layer = 0; layer < layerCount; ++layer)
    for (int x = 0; x < dimensionsX; ++x)
      for (int y = 0; y < dimensionsY; ++y, ++i) {
        const BlockRecord& cell = cells[i];
        // `i` still advances past an empty cell, and the cursor skips any reward recorded on one.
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

std::string SiteProgress::ToText() const {
  const std::size_t perLayer = static_cast<std::size_t>(dimensionsX) * static_cast<std::size_t>(dimensionsY);
  return WriteBuilding(GridOf(*this), cells.size(), [&](std::size_t i, BlockData& scratch) -> const BlockData* {
    const BlockRecord& cell = cells[i];
    if (!cell.present) return nullptr;
    // Undoes CellIndex: on a 3 by 4 grid, index 17 is layer 1 with 5 left over, so x is 1 and y is
    // 1.
    const int layer = static_cast<int>(i / perLayer);
    const std::size_t inLayer = i % perLayer;
    scratch = ToBlockData(cell, {static_cast<int>(inLayer / static_cast<std::size_t>(dimensionsY)),
                                 static_cast<int>(inLayer % static_cast<std::size_t>(dimensionsY)),
                                 layer - diggableLayerCount});
    // Cells are handled on several cores, so there's no shared cursor as in ToBuilding; the search
    // needs `rewards` in cell order.
    const auto reward = std::lower_bound(rewards.begin(), rewards.end(), i,
                                         [](const auto& r, std::size_t cell) { return r.first < cell; });
    if (reward != rewards.end() && reward->first == i) {
      scratch.HasReward = true;
      scratch.RewardData = reward->second;
    }
    return &scratch;
  });
}

}  // namespace cobbleton
