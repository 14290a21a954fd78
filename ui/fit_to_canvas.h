// FitToCanvas: a fixed-size panel drawn smaller, about its middle, where the screen is lower or
// narrower than the panel (a tall window in landscape), so every row of it stays on the screen
// and in reach. Full size wherever it fits.
#pragma once

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class FitToCanvas : public engine::Component {
 public:
  FitToCanvas() { WantsUpdate(); }
  float margin = 12;  // canvas units kept clear at each edge

 protected:
  void Update() override {
    auto* rect = Owner().GetComponent<engine::UiRect>();
    const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
    if (!rect || !canvas || rect->sizeDelta.x <= 0 || rect->sizeDelta.y <= 0) return;
    const engine::Vec2 room = canvas->CanvasSize(GetInput().ScreenSize());
    rect->scale = std::min({1.0f, (room.x - 2 * margin) / rect->sizeDelta.x, (room.y - 2 * margin) / rect->sizeDelta.y});
  }
};

}  // namespace cobbleton
