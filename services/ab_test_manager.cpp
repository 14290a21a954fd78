/*
 * Turns a drawn or loaded group number into the current group, then shows or hides the scene's
 * group-bound objects and tags analytics; a draw passes through the load, so both have the same
 * effects.
 */
#include "services/ab_test_manager.h"

#include "engine/math/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "services/analytics.h"

namespace cobbleton {

std::string ABTestManager::GroupName(Group g) {
  switch (g) {
    case Group::A: return "A";
    case Group::B: return "B";
  }
  // Reached by a loaded number outside the enum: 7 gives "7".
  return std::to_string(static_cast<int>(g));
}

void ABTestManager::DrawGroup(engine::Random& random) { LoadGroup(random.Range(0, kGroupCount)); }

void ABTestManager::LoadGroup(int number) {
  group = static_cast<Group>(number);
  Apply();
}

void ABTestManager::Apply() {
  UpdateABObjects();
  Analytics::SetCustomDimension01(GroupName(group));
}

void ABTestManager::UpdateABObjects() {
  for (ABObject* object : GetScene().FindAllObjectsOfType<ABObject>()) object->UpdateObject(group);
}

void ABObject::UpdateObject(ABTestManager::Group g) { Owner().SetActive(g == ObjectGroup); }

}  // namespace cobbleton
