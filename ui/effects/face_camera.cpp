#include "ui/effects/face_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/render/render_registry.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

namespace {

// An object that goes at the end of the frame, or is under one that goes.
bool Going(const engine::SceneObject& obj) {
  for (const engine::SceneObject* o = &obj; o; o = o->Parent())
    if (o->DestroyPending()) return true;
  return false;
}

// What one scene's look-up found. A single one is kept: the game has one scene at a time.
struct Kept {
  const engine::Scene* scene = nullptr;
  std::uint64_t cameraChanges = 0;
  engine::Ref<engine::Camera> camera;  // empty when the scene had none
  // The facing, for the camera and frame it was worked out in.
  const engine::Runtime* facingRuntime = nullptr;
  std::uint64_t facingFrame = 0;
  engine::Ref<engine::Camera> facingCamera;
  CameraFacing facing;
};

Kept& TheKept() {
  static Kept kept;
  return kept;
}

}  // namespace

engine::Camera* FindMainCamera(const engine::Scene& scene) {
  // The first in scene order of the cameras the runtime has switched on: found without a walk
  // over the scene's objects (a large site has tens of thousands).
  engine::Camera* first = nullptr;
  for (engine::Camera* cam : scene.GetRuntime().renderables.Cameras()) {
    const engine::SceneObject& owner = cam->Owner();
    if (&owner.GetScene() != &scene || !cam->Enabled() || !owner.ActiveInHierarchy() || Going(owner)) continue;
    if (!first || engine::Scene::InSceneOrder(*cam, *first)) first = cam;
  }
  return first;
}

engine::Camera* MainCamera(const engine::Scene& scene) {
  Kept& kept = TheKept();
  if (kept.scene == &scene && kept.cameraChanges == engine::Camera::Changes()) {
    // A camera that still lives is of a scene that still lives: the same one. With none kept,
    // the scene had no camera, and none has been switched on since.
    engine::Camera* cam = kept.camera.Get();
    if (!kept.camera.Raw() || (cam && &cam->Owner().GetScene() == &scene)) return cam;
  }
  engine::Camera* cam = FindMainCamera(scene);
  kept.scene = &scene;
  kept.cameraChanges = engine::Camera::Changes();
  kept.camera = engine::Ref<engine::Camera>(cam);
  return cam;
}

const CameraFacing* MainCameraFacing(const engine::Scene& scene) {
  engine::Camera* cam = MainCamera(scene);
  if (!cam) return nullptr;
  Kept& kept = TheKept();
  const engine::Runtime& runtime = scene.GetRuntime();
  if (kept.facingRuntime == &runtime && kept.facingFrame == runtime.time.frameCount && kept.facingCamera.Get() == cam)
    return &kept.facing;
  const engine::Mat4 world = cam->Owner().WorldMatrix();
  const engine::Vec3 forward = world.TransformDirection({0, 0, -1}).Normalized();
  CameraFacing& f = kept.facing;
  // Forward is -z turned by pitch (x) then yaw (y): (-sin yaw cos pitch, sin pitch, -cos yaw cos pitch).
  f.pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * engine::kRadToDeg;
  f.yaw = std::atan2(-forward.x, -forward.z) * engine::kRadToDeg;
  f.right = world.TransformDirection({1, 0, 0}).Normalized();
  f.up = world.TransformDirection({0, 1, 0}).Normalized();
  kept.facingRuntime = &runtime;
  kept.facingFrame = runtime.time.frameCount;
  kept.facingCamera = engine::Ref<engine::Camera>(cam);
  return &f;
}

void FaceCamera(engine::SceneObject& obj, const CameraFacing& facing) {
  const float parentYaw = obj.Parent() ? obj.Parent()->WorldYaw() : 0;
  obj.transform.SetLocalEulerAngles({facing.pitch, engine::WrapDegrees(facing.yaw - parentYaw), 0});
}

}  // namespace cobbleton
