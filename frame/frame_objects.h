// Places the game frame's managers in a scene: GameManager and SaveManager, each on its own
// root object, after the roots already there. Call it while building the scene, before its
// first frame (the store loads in its first frame).
#pragma once

#include "engine/scene/scene.h"
#include "frame/game_manager.h"
#include "frame/save_manager.h"

namespace cobbleton {

struct FrameObjects {
  engine::SceneObject& gameObject;
  GameManager& gameManager;
  engine::SceneObject& saveObject;
  SaveManager& saveManager;
};

FrameObjects CreateFrameObjects(engine::Scene& scene);

}  // namespace cobbleton
