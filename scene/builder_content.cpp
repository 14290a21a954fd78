// The builders' part of the game scene: the roster of content/builders.json, its manager and
// its interface.
#include "builders/builder_interface.h"
#include "builders/roster_content.h"
#include "scene/game_scene.h"

namespace cobbleton {

void AddBuilderContent(GameContent& content, std::vector<std::string>& problems) {
  if (auto roster = LoadRoster(problems)) content.roster = std::move(*roster);
}

engine::SceneObject& CreateRoster(engine::Scene& scene, const GameContent& content, const GameOptions& options) {
  return CreateBuilderManager(scene, content.roster, options.builders);
}

void CreateRosterInterface(engine::SceneObject& roster, engine::SceneObject& hudCanvas) {
  CreateBuilderInterface(roster, hudCanvas);
}

}  // namespace cobbleton
