// TouchManager: turns the first touch (or the mouse) into taps and drags on the site. A short
// touch that began and ended off the interface is a tap: it speeds the game up (TimeBooster::
// SpeedBoost) and may catch a flying reward. A touch that moves far enough in one frame, or lasts
// longer than a tap, is a drag: it turns the site about its vertical axis.
#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace cobbleton {

class TimeBooster;

class TouchManager : public engine::Component {
 public:
  TouchManager() { WantsUpdate(); }

  static constexpr float kDragPixels = 20;        // movement in one frame that makes a drag
  static constexpr float kDegreesPerPixel = -0.25f;

  // --- scene-set ---
  engine::Ref<TimeBooster> timeBoost;
  engine::Ref<engine::SceneObject> siteRoot;  // turned by drags
  float tapDelay = 0.2f;

  // Raised for every tap with its screen point (flying rewards listen).
  engine::Event<engine::Vec2> OnTap;

  [[nodiscard]] bool Dragging() const { return dragging; }

 protected:
  void Update() override;

 private:
  [[nodiscard]] bool OverInterface(engine::Vec2 point);

  double touchDownTime = 0;
  bool isTouch = false;
  bool dragging = true;
  engine::Vec2 last;
};

}  // namespace cobbleton
