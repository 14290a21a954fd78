/*
 * Follows one pointer through press, hold and release, one phase per frame. isTouch is set by a
 * press off the interface, and without it a hold turns nothing and a release is no tap.
 */
#include "bonus/touch_manager.h"

#include <cmath>

#include "economy/time_booster.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

bool TouchManager::OverInterface(engine::Vec2 point) {
  return engine::Ui::IsPointerOverUi(GetScene(), point, GetInput().ScreenSize());
}

void TouchManager::Update() {
  const engine::Input& input = GetInput();
  const double now = GetTime().unscaledTime;
  const engine::Vec2 p = input.PointerPosition();
  if (input.PointerDown()) {
    last = p;
    if (!OverInterface(p)) {
      touchDownTime = now;
      isTouch = true;
    }
    return;
  }
  if (input.PointerHeld() && isTouch) {
    const float dx = p.x - last.x;
    last = p;
    // dx is the movement since the previous frame, so a slow pull becomes a drag only through
    // tapDelay. Once dragging, smaller moves count too: 40 pixels to the right turn the site by
    // -10 degrees.
    if (std::fabs(dx) > kDragPixels || dragging || now - touchDownTime > tapDelay) {
      dragging = true;
      if (engine::SceneObject* root = siteRoot.Get()) {
        engine::Transform& t = root->transform;
        t.SetLocalYaw(t.LocalEulerAngles().y + kDegreesPerPixel * dx);
      }
    }
    return;
  }
  if (input.PointerUp()) {
    if (isTouch && now - touchDownTime < tapDelay && !OverInterface(p)) {
      if (TimeBooster* booster = timeBoost.Get()) booster->SpeedBoost();
      OnTap.Raise(p);
    }
    isTouch = false;
    dragging = false;
  }
}

}  // namespace cobbleton
