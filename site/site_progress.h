// SiteProgress: the site's saved progress as the site keeps it for a save: the grid and the
// record of every cell in one array (layer by layer, x outer, y inner, as blocks are written),
// and the rewards by cell. Taking one is a copy of the array; the building record and its text
// are made from it on whichever thread writes the save.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "site/block.h"
#include "site/building_data.h"

namespace cobbleton {

struct SiteProgress {
  int dimensionsX = 0, dimensionsY = 0, diggableLayerCount = 0, layerCount = 0;
  std::vector<BlockRecord> cells;                               // layerCount x dimensionsX x dimensionsY
  std::vector<std::pair<std::size_t, RewardObjectData>> rewards;  // by cell, in cell order

  // Where the block of (layer, x, y) is kept in `cells`.
  [[nodiscard]] std::size_t CellIndex(int layer, int x, int y) const {
    return (static_cast<std::size_t>(layer) * static_cast<std::size_t>(dimensionsX) + static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(dimensionsY) +
           static_cast<std::size_t>(y);
  }
  // The building record: every cell a block stands in, in write order.
  [[nodiscard]] BuildingData ToBuilding() const;
  // WriteBuilding(ToBuilding()), made straight from the cells on every core.
  [[nodiscard]] std::string ToText() const;
};

}  // namespace cobbleton
