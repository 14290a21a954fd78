#include "app/icon_look.h"

#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "site/block.h"
#include "site/dig_manager.h"
#include "site/game_camera.h"

namespace app {

namespace {

// How much nearer than the game's framing the icon stands: the island's edges may go, the
// building fills the picture.
constexpr float kIconCloser = 0.15f;

// The camera framed on the building in the middle of the picture, then brought nearer.
void FrameBuilding(engine::Runtime& runtime, const cobbleton::DigManager& site) {
  auto* camera = runtime.GetScene().FindObjectOfType<cobbleton::GameCamera>();
  if (!camera) return;
  camera->viewLift = 0;
  camera->Setup();
  engine::SceneObject& eye = camera->Owner();
  const engine::Vec3 towards = site.Owner().WorldPosition() - eye.WorldPosition();
  eye.SetWorldPosition(eye.WorldPosition() + towards * kIconCloser);
}

}  // namespace

bool ApplyIconLook(engine::Runtime& runtime, std::string& why) {
  cobbleton::DigManager* site = cobbleton::DigManager::Instance();
  engine::SceneObject* canvas = runtime.GetScene().Find("Canvas");
  if (!site || !canvas) {
    why = "the game has no site or no interface";
    return false;
  }
  // Every block done: the mound dug away and the building standing.
  for (int layer = 0; layer < site->LayerCount(); ++layer)
    for (const auto& column : site->GetBlocksForLayer(layer))
      for (cobbleton::Block* b : column)
        if (b && !b->Complete()) b->SetComplete();
  canvas->SetActive(false);
  FrameBuilding(runtime, *site);
  return true;
}

}  // namespace app
