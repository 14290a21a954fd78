#include "app/game_setup.h"

#include <iostream>

#include "scene/game_scene.h"

namespace app {

bool BuildGameScene(engine::Runtime& runtime, int builders) {
  cobbleton::GameOptions options;
  options.builders = builders;
  std::vector<std::string> problems;
  if (cobbleton::RegisterGameScenes(runtime, options, problems)) return true;
  std::cerr << "cobbleton: the game's content cannot be played:\n";
  for (const auto& p : problems) std::cerr << "  " << p << "\n";
  return false;
}

}  // namespace app
