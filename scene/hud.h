// The heads-up display of the game scene, built from UI widgets: the gold and gem balances, the
// building's progress bar, the next-building control and the end-of-game notice.
// (The fade between buildings belongs to the site camera.)
#pragma once

#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

// The HUD's dark blue: its panels and controls, and, nearly opaque, the panels of the windows
// that open over it.
inline const engine::Colour kHudPanelColour{0.13f, 0.16f, 0.24f, 0.82f};
inline const engine::Colour kWindowPanelColour{0.13f, 0.16f, 0.24f, 0.97f};

struct Hud {
  engine::SceneObject* canvas = nullptr;
  engine::Label* goldLabel = nullptr;
  engine::Label* gemLabel = nullptr;
  engine::Image* progressBar = nullptr;
  engine::Label* buildingLabel = nullptr;
  engine::SceneObject* nextBuildingButton = nullptr;  // hidden until a building is complete
  engine::SceneObject* demoComplete = nullptr;        // shown after the last building
  // The dark-blue panels behind the balances and notices, and their colour (the dark scheme
  // darkens them).
  std::vector<engine::Image*> panels;
  engine::Colour panelColour;
};

Hud CreateHud(engine::Scene& scene);

// Shows the name of the building on the site and how far along it is, in the progress bar.
class BuildingTitle : public engine::Component {
 public:
  BuildingTitle() { WantsUpdate(); }
  engine::Ref<engine::Label> label;

 protected:
  void Update() override;

 private:
  int shownLevel_ = -1;
  int shownPercent_ = -1;
};

}  // namespace cobbleton
