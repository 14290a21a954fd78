// The economy's tuning in content/: the three upgrades (upgrades.json) and the account's level
// table (levels.json), read and checked once at start. Each problem names the file, the record
// and the key: "upgrades.json: upgrades[1].basePrice: must be above 0".
//
// upgrades.json: {"upgrades": [{"type": "DigPower", "title": "Dig Power", "effect": "Power
//   {amount}", "basePrice": 100, "priceScaling": 0.5, "baseAmount": 1, "increaseAmount": 0.25,
//   "maxLevel": 1000000}, ...]}: exactly one record per upgrade type, in the order DigPower,
//   EarningMultiplier, UnlockSlot (the save keeps the levels in that order). "maxLevel" may be
//   left out. Dig power and the earning multiplier must stay above 0 at every level; the slot
//   upgrade unlocks one slot a level (increaseAmount 1) from at least one.
// levels.json: {"postmaxScaling": 500, "levels": [{"requiredXP": 40, "rewards": [{"type":
//   "Gems", "amount": 10}, {"type": "BuilderBox", "amount": 0}, {"type": "NewSlot"}],
//   "messages": ["..."]}, ...]}: at least one row; "rewards" and "messages" may be left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/progression_manager.h"
#include "economy/upgrade_manager.h"

namespace cobbleton {

struct LevelTable {
  std::vector<Level> levels;
  int postmaxScaling = ProgressionManager::kDefaultPostmaxScaling;
};

// Everything the economy reads from content/.
struct EconomyContent {
  std::vector<UpgradeInfo> upgrades;
  LevelTable levels;
};

// Parse the text of a file; problems are appended, and nullopt comes back when there are any.
[[nodiscard]] std::optional<std::vector<UpgradeInfo>> ParseUpgrades(std::string_view text,
                                                                   std::vector<std::string>& problems);
[[nodiscard]] std::optional<LevelTable> ParseLevels(std::string_view text, std::vector<std::string>& problems);

// The files from the resource folder.
[[nodiscard]] std::optional<std::vector<UpgradeInfo>> LoadUpgrades(std::vector<std::string>& problems);
[[nodiscard]] std::optional<LevelTable> LoadLevels(std::vector<std::string>& problems);
// Both files; nullopt when either has a problem.
[[nodiscard]] std::optional<EconomyContent> LoadEconomyContent(std::vector<std::string>& problems);

}  // namespace cobbleton
