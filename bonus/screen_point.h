// Where a point of the world shows on the screen, for the interface that follows scene objects
// (reward prompts) and for taps on scene objects (flying rewards).
#pragma once

#include <optional>

#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace cobbleton {

// The screen point (pixels, origin top left) of a world point through the main camera; none
// without a camera or for a point behind it.
[[nodiscard]] std::optional<engine::Vec2> ScreenPointOf(const engine::Scene& scene, engine::Vec3 world);
// The same point in canvas units relative to the middle of `uiParent` (an object under a
// canvas); none as above or when `uiParent` is not under a canvas.
[[nodiscard]] std::optional<engine::Vec2> CanvasPointOf(const engine::Scene& scene, engine::Vec3 world,
                                                        const engine::SceneObject& uiParent);

}  // namespace cobbleton
