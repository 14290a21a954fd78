// The card boxes in the game scene: the manager and the loot view over the builders' canvas,
// and the one handler every box-granting event is bound to (the level-up rewards now; rewards
// in buildings, daily rewards and the store bind the same).
#include "builders/builder_manager.h"
#include "builders/loot_box_interface.h"
#include "builders/loot_box_manager.h"
#include "economy/progression_manager.h"
#include "engine/scene/scene_object.h"
#include "scene/game_scene.h"

namespace cobbleton {

void GrantBox(int kind) {
  if (LootBoxManager* boxes = LootBoxManager::Instance()) boxes->OpenBox(kind);
}

void CreateCardBoxes(engine::Scene& scene, const GameContent& content, ProgressionManager& progression) {
  engine::SceneObject* collection = nullptr;
  if (const BuilderManager* roster = BuilderManager::Instance())
    if (BuilderCollectionDisplay* window = roster->collectionDisplay.Get()) collection = &window->Owner();
  CreateLootBoxes(scene, content.boxes, collection);
  progression.OnBuilderBox.Add(&GrantBox);
}

}  // namespace cobbleton
