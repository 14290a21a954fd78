// The game scene: every manager, the site, the builders and the HUD, built from content in a
// fixed order (the save store's participants load in this order). Front ends (window, headless
// script, simulator, tests) call RegisterGameScenes and then step the runtime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bonus/bonus_content.h"
#include "builders/builder_manager.h"
#include "builders/loot_box_content.h"
#include "economy/away_content.h"
#include "economy/economy_content.h"
#include "economy/store_content.h"
#include "engine/runtime.h"
#include "frame/object_pool.h"
#include "scene/achievement_content.h"
#include "scene/guide_content.h"
#include "scene/palette_content.h"
#include "site/island_layout.h"
#include "site/site_setup.h"
#include "ui/sound_effect.h"

namespace cobbleton {

struct GameOptions {
  // Development override (`--builders K`): every building starts with K basic builders in
  // unlocked slots. Unset: the roster and the slots decide.
  std::optional<int> builders;
  // `--builders-from NAME,...`: one slot per name, each with that roster entry (names checked
  // by the command); overrides `builders`.
  std::vector<std::string> buildersFrom;
  // `--skip-intro`: the introduction counts as done from the start (benchmarks, tests).
  bool skipIntro = false;
};

// Everything the scene is built from, read and checked once at start.
struct GameContent {
  SiteContent site;
  EconomyContent economy;
  std::vector<PoolableObject> pool;
  std::vector<SoundEffect> sounds;
  RosterContent roster;
  AwayContent away;  // offline earnings and the daily calendar
  GuideContent guide;
  LootBoxContent boxes;
  BonusContent bonus;
  StoreContent store;  // the gem store's offers, the cheat codes, the chat invitation
  PaletteCues palette;  // the colour-blind palette's cues (content/palette.json)
  std::vector<AchievementData> achievements;
  IslandContent island;  // what grows and stands around the site
};

constexpr int kGameSceneId = 0;

// Reads and checks every content file; nullptr with one "file: what is wrong" line per problem.
[[nodiscard]] std::shared_ptr<const GameContent> LoadGameContent(std::vector<std::string>& problems);
// Adds the roster of content/builders.json to the content (defined with the builders' scene
// wiring).
void AddBuilderContent(GameContent& content, std::vector<std::string>& problems);
// The roster's manager, placed where the save store's order wants it, and its interface under
// the HUD's canvas (defined with the builders' scene wiring).
engine::SceneObject& CreateRoster(engine::Scene& scene, const GameContent& content, const GameOptions& options);
void CreateRosterInterface(engine::SceneObject& roster, engine::SceneObject& hudCanvas);
// The card boxes and the loot view (scene/card_boxes.cpp); level-up boxes open through GrantBox.
void CreateCardBoxes(engine::Scene& scene, const GameContent& content, ProgressionManager& progression);
// Opens a card box of `kind`: what the scene binds to every event that grants a box.
void GrantBox(int kind);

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
