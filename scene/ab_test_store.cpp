/*
 * Passes the test group between the save store and the ABTestManager on the same object; without
 * that manager Save, Load and LoadDefault do nothing.
 */
#include "scene/ab_test_store.h"

#include "engine/scene/scene_object.h"

namespace cobbleton {

ABTestManager* ABTestStore::Manager() const { return Owner().GetComponent<ABTestManager>(); }

void ABTestStore::Save(SaveDataWrapper saveData) {
  if (const ABTestManager* m = Manager()) saveData.Add("ABGroup", static_cast<int>(m->CurrentGroup()));
}

void ABTestStore::Load(LoadDataWrapper loadedData) {
  ABTestManager* m = Manager();
  if (!m) return;
  // With no stored "ABGroup" the manager keeps the group it has; Load makes no draw of its own.
  if (const auto group = loadedData.TryLoadData<std::int32_t>("ABGroup")) m->LoadGroup(*group);
}

void ABTestStore::LoadDefault() {
  if (ABTestManager* m = Manager()) m->DrawGroup(GetRandom());
}

ABTestManager& CreateABTestManager(engine::Scene& scene) {
  engine::SceneObject& o = scene.CreateObject("ABTestManager");
  auto& manager = o.AddComponent<ABTestManager>();
  o.AddComponent<ABTestStore>();
  return manager;
}

}  // namespace cobbleton
