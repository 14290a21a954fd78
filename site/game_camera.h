// GameCamera: frames the building on the site and fades the screen to covered and back when
// the site changes buildings. On the site camera's object (beside an engine::Camera).
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class DigManager;

class GameCamera : public engine::Component {
 public:
  using TransitionCallback = std::function<void()>;

  engine::Ref<engine::Image> transitionImage;  // full-screen fade image (scene-set)
  engine::Ref<DigManager> site;                // DigManager::Instance() when unset
  // How far above the middle of the picture the building stands, as a fraction of the view's
  // height: room for the controls along the bottom edge.
  float viewLift = 0;

  // Places the camera so the whole building fits the view, raised by viewLift; its orientation
  // is kept.
  void Setup();
  // Fades over `time` seconds of game time: start = false to covered, true from covered to
  // clear; then waits half a second of game time and runs `cb` (may be empty).
  void Transition(float time, bool start, TransitionCallback cb);

 private:
  engine::Routine TransitionRoutine(float time, bool start, TransitionCallback cb);
};

// Distance at which a building of greatest extent `m` fits a camera of vertical field of view
// `fovDegrees`: 2m / (2 tan(fov/2)) + m/2.
[[nodiscard]] float FramingDistance(float m, float fovDegrees);

}  // namespace cobbleton
