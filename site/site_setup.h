// Placing the site in a scene: the content it needs, and the objects (site, camera with its
// fade, sky) with their references wired. The lead's scene wiring calls these.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "site/block_lookup.h"
#include "site/building_progression.h"
#include "site/dig_manager.h"
#include "site/game_camera.h"
#include "site/sky_behaviour.h"

namespace cobbleton {

struct SiteContent {
  std::shared_ptr<BlockLookup> blocks;
  BuildingProgression progressionA, progressionB;
  SkyContent skies;
};

// Reads blocks.json, rewards.json, progressions/A.json, progressions/B.json and skies.json from
// the resource folder, validating every building file named (each file once, however often it
// is named; the progressions' assets share its parse). Problems are appended as
// "file: what is wrong"; nullopt when any exist.
[[nodiscard]] std::optional<SiteContent> LoadSiteContent(std::vector<std::string>& problems);

// The site object "Site" with its DigManager (and an "Explosion" effect under it). The caller
// sets nextLevelButton, demoCompleteObject and progressBar, and wires OnComplete/OnReset.
engine::SceneObject& CreateSite(engine::Scene& scene, const SiteContent& content);

// "Site Camera" (Camera + GameCamera, framed on the site) with a full-screen fade image under a
// "Fade Canvas"; wires the site's `cam`.
GameCamera& CreateSiteCamera(engine::Scene& scene, DigManager& site);

// "Sky" (engine::Sky + SkyBehaviour + weather effects) with the light; wires the site's
// `skyController`.
SkyBehaviour& CreateSky(engine::Scene& scene, const SkyContent& skies, DigManager* site);

}  // namespace cobbleton
