// The guides of the game scene and their wiring:
//   - the world map, a full-screen window of its own over the HUD: the trail of the progression's
//     buildings, its next-building and back controls, and the HUD's "Map" button that opens it
//     to look. At the end of a building it opens by itself and plays the advance; its next
//     control (and the HUD's) can be used only once the advance has played.
//   - the introduction's page window, full screen over everything, with the game paused; each
//     page speaks its description.
//   - the tutorial's instruction panel, its layout markers (over the upgrade bar, over the slot
//     row) and the pointers its steps show.
#pragma once

#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "scene/guide_content.h"
#include "scene/hud.h"
#include "site/dig_manager.h"
#include "site/world_map.h"
#include "ui/introduction.h"
#include "ui/tutorial_manager.h"

namespace cobbleton {

// Names of the guides' objects that front ends and scripts look for.
namespace guide_ui {
constexpr const char* kMapCanvas = "MapCanvas";
constexpr const char* kWorldMap = "WorldMap";
constexpr const char* kMapNextButton = "MapNextButton";
constexpr const char* kMapBackButton = "MapBackButton";
constexpr const char* kMapButton = "MapButton";
constexpr const char* kIntroCanvas = "IntroCanvas";
constexpr const char* kIntroOptionOne = "IntroOptionOne";
constexpr const char* kIntroOptionTwo = "IntroOptionTwo";
constexpr const char* kIntroDescription = "IntroDescription";
constexpr const char* kInstructionPanel = "TutorialPanel";
}  // namespace guide_ui

// The game speed, set the way the rest of the game sets it: the time scale, then its
// announcement.
void SetGameSpeed(engine::Runtime& runtime, float scale);

// The tutorial's manager with its steps. It goes first in the scene: it must have its saved
// steps before anything that loads raises a stage (an upgrade found affordable).
TutorialManager& CreateTutorialManager(engine::Scene& scene, const GuideContent& content);

struct Guides {
  WorldMap* map = nullptr;
  IntroductionBehaviour* intro = nullptr;
};

// The map, the introduction and the tutorial's panel, markers and pointers, wired to the site
// and the HUD. `mapSteps`: how many steps the trail has. `skipIntro`: a start that finishes the
// introduction at once (benchmarks, tests).
Guides CreateGuides(engine::Scene& scene, const GuideContent& content, int mapSteps, const Hud& hud, DigManager& site,
                    TutorialManager& tutorial, bool skipIntro);

}  // namespace cobbleton
