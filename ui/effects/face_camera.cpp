#include "ui/effects/face_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"

namespace cobbleton {

namespace {

engine::Camera* FirstCamera(const engine::SceneObject& obj) {
  if (!obj.ActiveInHierarchy() || obj.DestroyPending()) return nullptr;
  if (engine::Camera* cam = obj.GetComponent<engine::Camera>(); cam && cam->Enabled()) return cam;
  for (std::size_t i = 0; i < obj.ChildCount(); ++i) {
    if (engine::Camera* cam = FirstCamera(*obj.Child(i))) return cam;
  }
  return nullptr;
}

}  // namespace

engine::Camera* FindMainCamera(const engine::Scene& scene) {
  for (std::size_t i = 0; i < scene.RootCount(); ++i) {
    if (engine::Camera* cam = FirstCamera(*scene.Root(i))) return cam;
  }
  return nullptr;
}

engine::Camera* CachedMainCamera(const engine::Scene& scene, engine::Ref<engine::Camera>& cache) {
  if (engine::Camera* cam = cache.Get(); cam && cam->IsActiveAndEnabled()) return cam;
  engine::Camera* cam = FindMainCamera(scene);
  cache = cam;
  return cam;
}

void FaceAwayFrom(engine::SceneObject& obj, engine::Vec3 cameraPosition) {
  const engine::Vec3 away = (obj.WorldPosition() - cameraPosition).Normalized();
  if (away == engine::Vec3{}) return;
  // Forward is -z turned by pitch (x) then yaw (y): (-sin yaw cos pitch, sin pitch, -cos yaw cos pitch).
  const float pitch = std::asin(std::clamp(away.y, -1.0f, 1.0f)) * engine::kRadToDeg;
  const float yaw = std::atan2(-away.x, -away.z) * engine::kRadToDeg;
  const float parentYaw = obj.Parent() ? obj.Parent()->WorldYaw() : 0;
  obj.transform.SetLocalEulerAngles({pitch, engine::WrapDegrees(yaw - parentYaw), 0});
}

}  // namespace cobbleton
