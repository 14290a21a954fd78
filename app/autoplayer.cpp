#include "app/autoplayer.h"

#include "engine/scene/scene.h"
#include "scene/game_scene.h"

namespace app {

bool Autoplayer::Tick() {
  if (!button_) {
    engine::Button* found = nullptr;
    runtime_.GetScene().ForEachObject([&found](engine::SceneObject& o) {
      if (!found && o.Name() == cobbleton::hud::kNextBuildingButton) found = o.GetComponent<engine::Button>();
    });
    if (!found) return false;
    button_ = engine::Ref<engine::Button>(found);
  }
  engine::Button& b = *button_;
  if (!b.Owner().ActiveInHierarchy() || !b.IsInteractableInHierarchy()) return false;
  if (!b.Click()) return false;
  ++presses_;
  return true;
}

}  // namespace app
