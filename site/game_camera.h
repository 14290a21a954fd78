// GameCamera: frames the building on the site and fades the screen to covered and back when
// the site changes buildings. On the site camera's object (beside an engine::Camera).
#pragma once

#include <array>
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
  // The window's shape (width over height) and the part of the picture the interface leaves
  // free for the building, in fractions of the picture from its bottom left corner; both set by
  // the HUD's layout. With a shape the building is framed to fill that part; without one (0)
  // it is framed for a tall view and raised by viewLift.
  float aspect = 0;
  engine::Rect viewArea{0, 0, 1, 1};

  // Places the camera so the whole building fits the view (see aspect); its orientation is
  // kept.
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

// The corners of the box the building stands in, in world space: its cells from the bottom of
// the base to the top of its highest layer (the mound's, while that is higher).
[[nodiscard]] std::array<engine::Vec3, 8> BuildingBounds(const DigManager& site);

// Where a camera turned as `view` (its world matrix; only the turn is read), of vertical field
// of view `fovDegrees` and shape `aspect`, stands so that every one of `corners` falls inside
// `area` of its picture (fractions from the bottom left) and as large as that allows.
[[nodiscard]] engine::Vec3 FramingPosition(const std::array<engine::Vec3, 8>& corners, const engine::Mat4& view,
                                           float fovDegrees, float aspect, const engine::Rect& area);

}  // namespace cobbleton
