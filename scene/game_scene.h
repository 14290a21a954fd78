// The game scene: every manager, the site, the builders and the HUD, built from content in a
// fixed order (the save store's participants load in this order). Front ends (window, headless
// script, simulator, tests) call RegisterGameScenes and then step the runtime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/economy_content.h"
#include "engine/runtime.h"
#include "frame/object_pool.h"
#include "site/site_setup.h"
#include "ui/sound_effect.h"

namespace cobbleton {

struct GameOptions {
  int builders = 2;  // slot builders placed until the roster exists
};

// Everything the scene is built from, read and checked once at start.
struct GameContent {
  SiteContent site;
  EconomyContent economy;
  std::vector<PoolableObject> pool;
  std::vector<SoundEffect> sounds;
  // Places the slot builders on the site (the builders' content decides how).
  std::function<void(engine::Scene&, DigManager&, int count)> placeBuilders;
};

constexpr int kGameSceneId = 0;

// Reads and checks every content file; nullptr with one "file: what is wrong" line per problem.
[[nodiscard]] std::shared_ptr<const GameContent> LoadGameContent(std::vector<std::string>& problems);
// Adds the builders' templates to the content (defined with the builders' scene wiring).
void AddBuilderContent(GameContent& content, std::vector<std::string>& problems);

// Loads the content, registers the game scene under kGameSceneId and loads it. False, with the
// problems logged, when the content is bad.
bool RegisterGameScenes(engine::Runtime& runtime, const GameOptions& options, std::vector<std::string>& problems);

// Names of the HUD objects that front ends and scripts look for.
namespace hud {
constexpr const char* kNextBuildingButton = "NextBuildingButton";
constexpr const char* kGoldLabel = "GoldLabel";
constexpr const char* kGemLabel = "GemLabel";
constexpr const char* kProgressBar = "ProgressBar";
}  // namespace hud

}  // namespace cobbleton
