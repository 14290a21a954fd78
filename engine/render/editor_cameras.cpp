/*
 * Moves and turns objects from the frame's input and clock by rewriting their local transforms.
 * Both camera controllers take a direction in the object's own space, have DirectionInParent
 * restate it in the parent's space, and add it to the local position. Awake fills in a camera
 * reference that was left unset.
 */
#include "engine/render/editor_cameras.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace engine {

// Goes through world space and back down by the parent's inverse. The result is not normalised, so
// the object's own scale stretches it: at scale 2 a pan covers twice the distance.
Vec3 DirectionInParent(const SceneObject& object, Vec3 local) {
  const Vec3 world = object.WorldMatrix().TransformDirection(local);
  const SceneObject* parent = object.Parent();
  return parent ? parent->WorldToLocalMatrix().TransformDirection(world) : world;
}

void EditorCameraController::Awake() {
  if (!editorCamera) editorCamera = Ref<Camera>(Owner().GetComponent<Camera>());
}

void EditorCameraController::Update() {
  const Input& in = GetInput();
  const float step = kPanSpeed * GetTime().deltaTime;
  Vec3 move;
  const Vec3 up = DirectionInParent(Owner(), {0, 1, 0}), right = DirectionInParent(Owner(), {1, 0, 0});
  if (in.GetKey(Key::W)) move = move + up * step;
  if (in.GetKey(Key::S)) move = move - up * step;
  if (in.GetKey(Key::A)) move = move - right * step;
  if (in.GetKey(Key::D)) move = move + right * step;
  Transform& t = Owner().transform;
  t.SetLocalPosition(t.LocalPosition() + move);
  if (Camera* cam = editorCamera.Get(); cam && in.Wheel() != 0) {
    // Wheel up shrinks the visible area: size 5 with wheel 2 becomes 4. The lower bound also keeps
    // the size from reaching zero, which the orthographic projection divides by.
    cam->orthographicSize = std::clamp(cam->orthographicSize - in.Wheel() * kZoomStep, kMinSize, kMaxSize);
  }
}

void PreviewCamera::Awake() {
  if (!previewCamera) previewCamera = Ref<Camera>(Owner().GetComponent<Camera>());
}

void PreviewCamera::Update() {
  const float wheel = GetInput().Wheel();
  if (wheel == 0) return;
  Transform& t = Owner().transform;
  t.SetLocalPosition(t.LocalPosition() + DirectionInParent(Owner(), {0, 0, -1}) * (wheel * kWheelStep));
}

void RotateSimple::Update() {
  Transform& t = Owner().transform;
  t.SetLocalEulerAngles(t.LocalEulerAngles() + rate * GetTime().unscaledDeltaTime);
  MarkRenderersChanged(Owner());
}

}  // namespace engine
