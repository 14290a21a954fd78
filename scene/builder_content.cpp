// The builders' part of the game scene: the roster of content/builders.json and the card boxes
// of content/lootboxes.json, the roster's manager and its interface.
#include "builders/builder_interface.h"
#include "builders/loot_box_content.h"
#include "builders/roster_content.h"
#include "scene/game_scene.h"

namespace cobbleton {

void AddBuilderContent(GameContent& content, std::vector<std::string>& problems) {
  auto roster = LoadRoster(problems);
  if (!roster) return;
  content.roster = std::move(*roster);
  auto boxes = LoadLootBoxes(content.roster, problems);
  if (!boxes) return;
  content.boxes = std::move(*boxes);
  // Every box a level-up grants is a kind the table has.
  const auto& levels = content.economy.levels.levels;
  for (std::size_t i = 0; i < levels.size(); ++i)
    for (std::size_t k = 0; k < levels[i].Rewards.size(); ++k) {
      const LevelUpReward& reward = levels[i].Rewards[k];
      const auto kind = static_cast<std::size_t>(reward.Amount);
      if (reward.Type == LevelUpRewardType::BuilderBox && kind >= content.boxes.boxes.size())
        problems.push_back("levels.json: levels[" + std::to_string(i) + "].rewards[" + std::to_string(k) +
                           "].amount: no card box of kind " + std::to_string(kind) + " (lootboxes.json has " +
                           std::to_string(content.boxes.boxes.size()) + ")");
    }
}

engine::SceneObject& CreateRoster(engine::Scene& scene, const GameContent& content, const GameOptions& options) {
  return CreateBuilderManager(scene, content.roster, options.builders);
}

void CreateRosterInterface(engine::SceneObject& roster, engine::SceneObject& hudCanvas) {
  CreateBuilderInterface(roster, hudCanvas);
}

}  // namespace cobbleton
