// World-space texts turn to the main camera each frame so that they read correctly from it.
#pragma once

#include "engine/core/ref.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"

namespace cobbleton {

// The main camera: the first active, enabled camera in scene order, or nullptr. Walks the scene,
// so callers keep the result (see CachedMainCamera).
[[nodiscard]] engine::Camera* FindMainCamera(const engine::Scene& scene);
// `cache` when it still names an active camera, else a fresh look-up stored into it.
engine::Camera* CachedMainCamera(const engine::Scene& scene, engine::Ref<engine::Camera>& cache);

// Turns `obj` so that it looks at 2 × its position − `cameraPosition`: its forward points
// directly away from the camera.
void FaceAwayFrom(engine::SceneObject& obj, engine::Vec3 cameraPosition);

}  // namespace cobbleton
