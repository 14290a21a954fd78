/*
 * Turns a world point into screen pixels, and those into an offset from the middle of an interface
 * object. CanvasPointOf builds on ScreenPointOf, and both give nullopt when a step has no answer.
 */
#include "bonus/screen_point.h"

#include "engine/render/render.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"
#include "ui/effects/face_camera.h"

namespace cobbleton {

std::optional<engine::Vec2> ScreenPointOf(const engine::Scene& scene, engine::Vec3 world) {
  const engine::Camera* camera = MainCamera(scene);
  if (!camera) return std::nullopt;
  const engine::Vec2 screen = scene.GetRuntime().input.ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return std::nullopt;
  const engine::Vec3 v = camera->WorldToViewport(world, screen.x / screen.y);
  if (v.z < -1 || v.z > 1) return std::nullopt;
  // The viewport's y grows upwards and the screen's downwards, hence the flip: on a 1920 by 1080
  // screen, {0.5, 0.25} becomes {960, 810}.
  return engine::Vec2{v.x * screen.x, (1 - v.y) * screen.y};
}

std::optional<engine::Vec2> CanvasPointOf(const engine::Scene& scene, engine::Vec3 world,
                                          const engine::SceneObject& uiParent) {
  const std::optional<engine::Vec2> point = ScreenPointOf(scene, world);
  const engine::Canvas* canvas = engine::Ui::CanvasOf(uiParent);
  if (!point || !canvas) return std::nullopt;
  const engine::Vec2 screen = scene.GetRuntime().input.ScreenSize();
  const auto rect = engine::Ui::ComputeRect(uiParent, screen);
  if (!rect) return std::nullopt;
  return canvas->ScreenToCanvas(*point, screen) - rect->Center();
}

}  // namespace cobbleton
