// The builders' part of the game scene: the roster of content/builders.json and the card boxes
// of content/lootboxes.json, the roster's manager and its interface.
#include "builders/builder_interface.h"
#include "builders/loot_box_content.h"
#include "builders/roster_content.h"
#include "scene/game_scene.h"

namespace cobbleton {

// The order matters: boxes are loaded against the roster already moved into content, and the check
// of boxes granted by levels needs both. A failed load ends the step early, with the reasons left
// to problems.
void AddBuilderContent(GameContent& content, std::vector<std::string>& problems) {
  auto roster = LoadRoster(problems);
  if (!roster) return;
  content.roster = std::move(*roster);
  auto boxes = LoadLootBoxes(content.roster, problems);
  if (!boxes) return;
  content.boxes = std::move(*boxes);
  CheckGrantedBoxes(content.economy.levels.levels, content.boxes, problems);
}

// A list of names takes precedence over the plain builder count, which is then ignored.
engine::SceneObject& CreateRoster(engine::Scene& scene, const GameContent& content, const GameOptions& options) {
  if (options.buildersFrom.empty()) return CreateBuilderManager(scene, content.roster, options.builders);
  engine::SceneObject& o =
      CreateBuilderManager(scene, content.roster, static_cast<int>(options.buildersFrom.size()));
  auto* manager = o.GetComponent<BuilderManager>();
  // IDs follow the order of the names given; an unmatched name adds nothing, and a repeated one is
  // added again.
  for (const std::string& name : options.buildersFrom)
    for (const BuilderData& b : content.roster.builders)
      if (b.name == name) manager->developmentIDs.push_back(b.ID());
  return o;
}

void CreateRosterInterface(engine::SceneObject& roster, engine::SceneObject& hudCanvas) {
  CreateBuilderInterface(roster, hudCanvas);
}

}  // namespace cobbleton
