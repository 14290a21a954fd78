/*
 * Creates two root objects, GameManager's first and SaveManager's second, so they stand in that
 * scene order, and returns references to both objects and their managers.
 */
#include "frame/frame_objects.h"

#include "engine/scene/scene_object.h"

namespace cobbleton {

FrameObjects CreateFrameObjects(engine::Scene& scene) {
  engine::SceneObject& gameObject = scene.CreateObject("GameManager");
  GameManager& gameManager = gameObject.AddComponent<GameManager>();
  engine::SceneObject& saveObject = scene.CreateObject("SaveManager");
  SaveManager& saveManager = saveObject.AddComponent<SaveManager>();
  return FrameObjects{gameObject, gameManager, saveObject, saveManager};
}

}  // namespace cobbleton
