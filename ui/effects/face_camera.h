// The main camera of a scene, kept for everyone who asks (world texts, the audio manager, idle
// builders), and the one turn per frame that makes world texts face it.
//
// The camera is looked up by walking the scene once and then kept; it is looked up again when a
// camera anywhere is switched on or off (destroyed included) or the kept one is of another
// scene, so a camera destroyed or replaced is picked up. The turn is worked out at most once a
// frame and shared by every text.
#pragma once

#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"

namespace cobbleton {

// The first active, enabled camera in scene order, or nullptr. Walks the scene.
[[nodiscard]] engine::Camera* FindMainCamera(const engine::Scene& scene);
// The same, kept between calls (see above).
[[nodiscard]] engine::Camera* MainCamera(const engine::Scene& scene);

// How the main camera looks, this frame.
struct CameraFacing {
  // A forward (-z) turned by pitch (about x) then yaw (about y), in degrees, points the way the
  // camera looks: the turn of an object that faces directly away from it.
  float pitch = 0, yaw = 0;
  engine::Vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes in the world
};
// nullptr when the scene has no camera.
[[nodiscard]] const CameraFacing* MainCameraFacing(const engine::Scene& scene);

// Turns `obj` by the shared facing, so that its forward points the way the camera looks; its
// parents may turn about the vertical only.
void FaceCamera(engine::SceneObject& obj, const CameraFacing& facing);

}  // namespace cobbleton
