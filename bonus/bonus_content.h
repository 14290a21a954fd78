// The bonuses' content: the ghost builder (content/ghost_builders.json, in the builder list's
// form), and content/bonuses.json:
//
// {"unlocks": [{"bonus": "GhostBuilders", "level": 1}, ...],   // the account level whose claim
//                                                             // makes the bonus offerable
//  "advertSeconds": 3,                                        // the bonus break's countdown
//  "flyingRewards": {"spawnInterval": 90,
//                    "rewards": [{"type": "GoldAmount", "amount": 0, "duration": 9,
//                                 "verticalOffset": 0.8, "mesh": "coin", "colour": "#FFD23F"}]}}
//
// Problems name the file, the record and the key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bonus/bonus_manager.h"
#include "builders/builder_templates.h"
#include "engine/math/colour.h"
#include "engine/scene/scene.h"
#include "site/building_data.h"

namespace cobbleton {

struct BonusUnlock {
  BonusType bonus = BonusType::GhostBuilders;
  int level = 1;  // claimed account level (1: the first level-up)
};

struct FlyingRewardTemplate {
  RewardType type = RewardType::GoldAmount;
  double amount = 0;
  float duration = 9;
  float verticalOffset = 0.8f;
  std::string mesh = "coin";
  engine::Colour colour = engine::Colour::White;
  [[nodiscard]] engine::Template Make() const;
};

struct BonusContent {
  std::optional<BuilderTemplate> ghostBuilder;
  std::vector<BonusUnlock> unlocks;
  float advertSeconds = 3;
  float flyingSpawnInterval = 90;
  std::vector<FlyingRewardTemplate> flyingRewards;
};

[[nodiscard]] std::optional<BonusContent> ParseBonusContent(const std::string& bonusesJson,
                                                            const std::string& ghostsJson,
                                                            std::vector<std::string>& problems);
// From the resource folder.
[[nodiscard]] std::optional<BonusContent> LoadBonusContent(std::vector<std::string>& problems);

}  // namespace cobbleton
