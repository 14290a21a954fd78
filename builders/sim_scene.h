// A small game scene made of the parts that exist so far: the game frame, the pool, resources,
// audio, the HUD, the site with its camera and sky, and slot builders. Used by the builders'
// tests and, until the full game scene is wired, by `cobbleton sim`.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "scene/game_scene.h"

namespace cobbleton {

// Builds the scene into `scene`. Content problems are logged as errors; returns false when the
// site or the builders cannot be made (nothing is placed then).
bool BuildSimScene(engine::Scene& scene, const GameOptions& options);

}  // namespace cobbleton
