// The player's test group: A or B, drawn on the first start with the game's random source and
// kept for good (the scene's save participant, scene/ab_test_store.h, keeps it in "ABGroup").
// The group picks the site's list of buildings (progression B for group B, A otherwise), which
// group-only objects (ABObject) are present, and it tags analytics as custom dimension 01.
//
// A saved number other than 0 or 1 is kept as it is: no ABObject matches it, and the site takes
// progression B.
#pragma once

#include <string>

#include "engine/core/single_instance.h"
#include "engine/scene/component.h"

namespace engine {
class Random;
}

namespace cobbleton {

class ABTestManager : public engine::Component, public engine::SingleInstance<ABTestManager> {
 public:
  enum class Group { A = 0, B = 1 };
  static constexpr int kGroupCount = 2;

  Group group = Group::A;

  [[nodiscard]] Group CurrentGroup() const { return group; }
  // The group of the scene's manager; A when the scene has none.
  [[nodiscard]] static Group Current() {
    const ABTestManager* m = Instance();
    return m ? m->CurrentGroup() : Group::A;
  }
  // "A" or "B"; a group number outside them as its digits.
  [[nodiscard]] static std::string GroupName(Group g);

  // A fresh game: a whole number drawn from 0 up to the number of groups, then applied.
  void DrawGroup(engine::Random& random);
  // A group read back from the save, applied as it is (also a number outside the groups).
  void LoadGroup(int number);
  // For development only (a key or a cheat): the same as a load. No save calls it.
  void SetGroup(int i) { LoadGroup(i); }
  // Every ABObject of the scene, inactive ones included, shown or hidden for the group.
  void UpdateABObjects();

 protected:
  void Awake() override { RegisterInstance(this); }

 private:
  // The group's objects and the analytics dimension.
  void Apply();
};

// Marks its object as present for one group only.
class ABObject : public engine::Component {
 public:
  ABTestManager::Group ObjectGroup = ABTestManager::Group::A;

  // The object is active exactly when `g` is its group.
  void UpdateObject(ABTestManager::Group g);
};

}  // namespace cobbleton
