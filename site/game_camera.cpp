#include "site/game_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "site/dig_manager.h"

namespace cobbleton {
namespace {
constexpr float kFramePadding = 0.04f;
}  // namespace

float FramingDistance(float m, float fovDegrees) {
  const float half = std::tan(fovDegrees * engine::kPi / 360.0f);
  return (2 * m) / (2 * half) + 0.5f * m;
}

std::array<engine::Vec3, 8> BuildingBounds(const DigManager& site) {
  // Cells are a unit wide around the site's origin; a block's origin is its cell's bottom face,
  // the base's half a unit under the site's origin (DigManager::PlacementOf).
  const GridPos d = site.GetDimensions();
  const float hx = static_cast<float>(d.x) * 0.5f, hz = static_cast<float>(d.y) * 0.5f;
  const float top = static_cast<float>(std::max(site.GetHeight(), site.Offset() + 1)) - 0.5f;
  const engine::Mat4 world = site.Owner().WorldMatrix();
  std::array<engine::Vec3, 8> out;
  for (int i = 0; i < 8; ++i)
    out[static_cast<std::size_t>(i)] =
        world.TransformPoint({i & 1 ? hx : -hx, i & 2 ? top : -0.5f, i & 4 ? hz : -hz});
  return out;
}

namespace {

// Along one axis of the picture, at distance `d`: the camera's offsets along that axis which
// keep every corner (`along` it, `depth` in front of the reference point) between the picture's
// edges `lo` and `hi` (-1..1, at `half` the view's extent a unit away). Empty when lo > hi.
struct Span {
  float lo, hi;
};
Span Offsets(const std::array<float, 8>& along, const std::array<float, 8>& depth, float d, float half, float lo,
             float hi) {
  Span s{-1e30f, 1e30f};
  for (std::size_t i = 0; i < along.size(); ++i) {
    const float z = (depth[i] + d) * half;
    s.lo = std::max(s.lo, along[i] - hi * z);
    s.hi = std::min(s.hi, along[i] - lo * z);
  }
  return s;
}

}  // namespace

engine::Vec3 FramingPosition(const std::array<engine::Vec3, 8>& corners, const engine::Mat4& view, float fovDegrees,
                             float aspect, const engine::Rect& area) {
  const engine::Vec3 forward = view.TransformDirection({0, 0, -1}).Normalized();
  const engine::Vec3 right = view.TransformDirection({1, 0, 0}).Normalized();
  const engine::Vec3 up = view.TransformDirection({0, 1, 0}).Normalized();
  engine::Vec3 centre;
  for (const engine::Vec3& c : corners) centre = centre + c * 0.125f;
  std::array<float, 8> x{}, y{}, z{};
  float nearest = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const engine::Vec3 c = corners[i] - centre;
    x[i] = c.Dot(right), y[i] = c.Dot(up), z[i] = c.Dot(forward);
    nearest = std::min(nearest, z[i]);
  }
  const float halfY = std::tan(fovDegrees * engine::kPi / 360.0f), halfX = halfY * std::max(aspect, 1e-3f);
  const float left = area.x * 2 - 1, rightEdge = (area.x + area.width) * 2 - 1;
  const float bottom = area.y * 2 - 1, topEdge = (area.y + area.height) * 2 - 1;
  const auto fits = [&](float d) {
    const Span sx = Offsets(x, z, d, halfX, left, rightEdge), sy = Offsets(y, z, d, halfY, bottom, topEdge);
    return sx.lo <= sx.hi && sy.lo <= sy.hi;
  };
  // The nearest distance at which the box fits (farther only widens what fits), then the
  // offsets in the middle of what fits there.
  float near = 0.5f - nearest, far = near + 1;
  while (!fits(far) && far < 1e5f) far *= 2;
  for (int i = 0; i < 40; ++i) {
    const float mid = 0.5f * (near + far);
    (fits(mid) ? far : near) = mid;
  }
  const Span sx = Offsets(x, z, far, halfX, left, rightEdge), sy = Offsets(y, z, far, halfY, bottom, topEdge);
  return centre - forward * far + right * (0.5f * (sx.lo + sx.hi)) + up * (0.5f * (sy.lo + sy.hi));
}

void GameCamera::Setup() {
  DigManager* dig = site.Get() ? site.Get() : DigManager::Instance();
  if (!dig) return;
  const engine::Camera* camera = Owner().GetComponent<engine::Camera>();
  const float fov = camera ? camera->fieldOfView : 60.0f;
  if (aspect > 0) {
    // A little air between the building and the panels around it.
    const float padX = kFramePadding * viewArea.width, padY = kFramePadding * viewArea.height;
    const engine::Rect area{viewArea.x + padX, viewArea.y + padY, viewArea.width - 2 * padX,
                            viewArea.height - 2 * padY};
    Owner().SetWorldPosition(FramingPosition(BuildingBounds(*dig), Owner().WorldMatrix(), fov, aspect, area));
    return;
  }
  const int h = dig->GetHeight();
  const GridPos dims = dig->GetDimensions();
  const int m = std::max({dims.x, dims.y, h});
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
