// The building editor's cameras and a constant turn: EditorCameraController pans an orthographic
// camera with W, A, S, D and zooms it with the wheel; PreviewCamera moves a camera along its view
// with the wheel; RotateSimple turns its object at a constant rate in real time.
#pragma once

#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"

namespace engine {

// On the edit camera's object (beside its Camera).
class EditorCameraController : public Component {
 public:
  static constexpr float kPanSpeed = 3;     // units a second of game time
  static constexpr float kZoomStep = 0.5f;  // orthographic size per wheel step
  static constexpr float kMinSize = 1, kMaxSize = 100;

  EditorCameraController() { WantsUpdate(); }
  Ref<Camera> editorCamera;  // the Camera of the same object when unset

 protected:
  void Awake() override;
  void Update() override;
};

// On the preview camera's object.
class PreviewCamera : public Component {
 public:
  static constexpr float kWheelStep = 3;  // units along the view per wheel step

  PreviewCamera() { WantsUpdate(); }
  Ref<Camera> previewCamera;

 protected:
  void Awake() override;
  void Update() override;
};

class RotateSimple : public Component {
 public:
  RotateSimple() { WantsUpdate(); }
  Vec3 rate;  // degrees a second about x, y and z
  void SetRotation(Vec3 rot) { rate = rot; }

 protected:
  void Update() override;
};

// A direction of `object`'s own space in its parent's space (the world for a root).
[[nodiscard]] Vec3 DirectionInParent(const SceneObject& object, Vec3 local);

}  // namespace engine
