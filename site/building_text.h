// The fast forms of a building file's text: the writer behind WriteBuilding, which appends the
// compact text straight from the records, and the reader of a clean file (the form every writer
// of the game makes) behind the lenient ParseBuilding. See building_data.h for the format.
//
// Neither may be told apart from the document-model forms they replace: the writer's bytes are
// the ones the document model wrote for the same records, and the clean reader either gives the
// records that the full lenient read gives or declines, leaving the file to the full read and
// its messages.
#pragma once

#include <optional>
#include <string_view>

#include "site/building_data.h"

namespace cobbleton {

// The keys of each object of the file, in the writers' order.
inline constexpr std::string_view kBuildingKeys[] = {"DimensionsX", "DimensionsY", "DiggableLayerCount",
                                                     "LayerCount",  "Blocks",      "Rewards"};
inline constexpr std::string_view kBlockKeys[] = {"GridX",     "GridY",     "GridZ",     "Rotation",
                                                  "BlockID",   "DecorationFlags", "Progress", "hexColour",
                                                  "blockType", "HasReward", "RewardData"};
inline constexpr std::string_view kRewardKeys[] = {"id",       "claimed",    "hexColour",
                                                   "rotation", "rewardType", "rewardValue"};

// The records of a clean building file: JSON that parses, every key of every object known and
// given once, each value of its kind and within its range, no negative Progress, each block's
// hexColour a colour or empty, RewardData an object, Rewards an empty array. For anything else
// (whatever the lenient read has a problem or a note about, and the rarer forms it reads without
// one, such as a key given twice) nullopt: the full read takes the file.
// Tries ReadWrittenBuilding first, then a document read.
[[nodiscard]] std::optional<BuildingData> ReadCleanBuilding(std::string_view text);

// The records of a text laid out byte for byte as WriteBuilding lays it out (keys in their order,
// no white space, colours of hex digits), read in one pass without a document; nullopt for any
// other text, even one that ReadCleanBuilding takes. What it gives is what the document read
// gives for the same text.
[[nodiscard]] std::optional<BuildingData> ReadWrittenBuilding(std::string_view text);

}  // namespace cobbleton
