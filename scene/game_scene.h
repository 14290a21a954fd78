// The game scene: every manager, the site, the builders and the HUD, built from content in a
// fixed order (the save store's participants load in this order). Front ends (window, headless
// script, simulator, tests) call RegisterGameScenes and then step the runtime.
#pragma once

#include <cstdint>

#include "engine/runtime.h"

namespace cobbleton {

struct GameOptions {
  int builders = 2;           // slot builders placed until the roster exists
  std::uint64_t seed = 0;     // the runtime's random source is seeded by the caller
};

constexpr int kGameSceneId = 0;

// Registers the game scene under kGameSceneId and loads it.
void RegisterGameScenes(engine::Runtime& runtime, const GameOptions& options);

// Names of the HUD objects that front ends and scripts look for.
namespace hud {
constexpr const char* kNextBuildingButton = "NextBuildingButton";
constexpr const char* kGoldLabel = "GoldLabel";
constexpr const char* kGemLabel = "GemLabel";
constexpr const char* kProgressBar = "ProgressBar";
constexpr const char* kFadeImage = "FadeImage";
}  // namespace hud

}  // namespace cobbleton
