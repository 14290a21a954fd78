#include "site/game_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "site/dig_manager.h"

namespace cobbleton {

float FramingDistance(float m, float fovDegrees) {
  const float half = std::tan(fovDegrees * engine::kPi / 360.0f);
  return (2 * m) / (2 * half) + 0.5f * m;
}

void GameCamera::Setup() {
  DigManager* dig = site.Get() ? site.Get() : DigManager::Instance();
  if (!dig) return;
  const int h = dig->GetHeight();
  const GridPos dims = dig->GetDimensions();
  const int m = std::max({dims.x, dims.y, h});
  const engine::Camera* camera = Owner().GetComponent<engine::Camera>();
  const float fov = camera ? camera->fieldOfView : 60.0f;
  const engine::Vec3 target = dig->Owner().WorldPosition() + engine::Vec3{0, 1.0f + static_cast<float>(h / 2), 0};
  const float distance = FramingDistance(static_cast<float>(m), fov);
  const engine::Vec3 forward = Owner().WorldMatrix().TransformDirection({0, 0, -1}).Normalized();
  // Lowering the camera along its own up raises the picture: the view is 2 d tan(fov/2) high.
  const engine::Vec3 up = Owner().WorldMatrix().TransformDirection({0, 1, 0}).Normalized();
  const float lift = viewLift * 2 * distance * std::tan(fov * engine::kPi / 360.0f);
  Owner().SetWorldPosition(target - forward * distance - up * lift);
}

void GameCamera::Transition(float time, bool start, TransitionCallback cb) {
  if (!Owner().ActiveInHierarchy()) {
    // No frames to fade in: land on the end state at once so the caller's step still runs.
    if (engine::Image* image = transitionImage.Get()) {
      image->colour.a = start ? 0.0f : 1.0f;
      image->Owner().SetActive(!start);
    }
    if (cb) cb();
    return;
  }
  StartRoutine(TransitionRoutine(time, start, std::move(cb)));
}

engine::Routine GameCamera::TransitionRoutine(float time, bool start, TransitionCallback cb) {
  float t = 0;
  engine::Colour c = engine::Colour::Black;
  if (engine::Image* image = transitionImage.Get()) {
    image->Owner().SetActive(true);
    c = image->colour;
  }
  // Game time throughout: the fade and its pause follow the game speed.
  while (t < time) {
    const float alpha = start ? 1 - t / time : t / time;
    if (engine::Image* image = transitionImage.Get()) image->colour = {c.r, c.g, c.b, alpha};
    t += GetTime().deltaTime;
    co_await engine::NextFrame();
  }
  if (engine::Image* image = transitionImage.Get()) {
    image->colour = {c.r, c.g, c.b, start ? 0.0f : 1.0f};
    if (start) image->Owner().SetActive(false);
  }
  co_await engine::WaitSeconds(0.5);
  if (cb) cb();
}

}  // namespace cobbleton
