// The card boxes as content/lootboxes.json gives them:
//   {"boxes": [{"name": "Wooden box", "colour": "#RRGGBB", "trimColour": "#RRGGBB",
//               "cardAmount": 3,
//               "distributions": [{"rarity": "Common", "numberToInclude": 70}, ...]}, ...],
//    "cardBox": {"name": "Builder card", "colour": "#RRGGBB", "trimColour": "#RRGGBB"}}
// A box's kind is its place in "boxes"; "cardBox" is the look of the single-card box.
//
// Checked against the roster: every distribution that includes entries names a rarity with at
// least one builder that is not exclusive, no number is negative, and a box draws no more cards
// than its pool holds (the sum of its numberToInclude). Problems read
// "lootboxes.json: boxes[1] \"Iron chest\": distributions[0].rarity: why".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builders/builder_manager.h"
#include "builders/loot_box_manager.h"
#include "economy/progression_manager.h"

namespace cobbleton {

struct LootBoxContent {
  std::vector<LootBoxData> boxes;
  LootBoxData cardBox;
};

// Entries per box and cards per box are bounded, so that a pool stays a list a phone holds.
inline constexpr int kMaxPoolEntries = 100000;

// nullopt, with the problems appended, when the file or a box is wrong.
[[nodiscard]] std::optional<LootBoxContent> ParseLootBoxes(std::string_view text, std::string_view file,
                                                           const RosterContent& roster,
                                                           std::vector<std::string>& problems);
// Every card box a level-up grants (levels.json) is a kind of `boxes`; one problem per reward
// that is not.
void CheckGrantedBoxes(const std::vector<Level>& levels, const LootBoxContent& boxes, std::vector<std::string>& problems);
// content/lootboxes.json from the resource folder.
[[nodiscard]] std::optional<LootBoxContent> LoadLootBoxes(const RosterContent& roster,
                                                          std::vector<std::string>& problems);

}  // namespace cobbleton
