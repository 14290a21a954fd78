// The player's test group: A or B, read through CurrentGroup. The site picks its list of
// buildings by it. Drawing the group on the first start and keeping it in the save come with the
// test groups' own screen; until then every player is in group A unless a scene says otherwise.
#pragma once

#include "engine/core/single_instance.h"
#include "engine/scene/component.h"

namespace cobbleton {

class ABTestManager : public engine::Component, public engine::SingleInstance<ABTestManager> {
 public:
  enum class Group { A = 0, B = 1 };

  Group group = Group::A;

  [[nodiscard]] Group CurrentGroup() const { return group; }
  // The group of the scene's manager; A when the scene has none.
  [[nodiscard]] static Group Current() {
    const ABTestManager* m = Instance();
    return m ? m->CurrentGroup() : Group::A;
  }

 protected:
  void Awake() override { RegisterInstance(this); }
};

}  // namespace cobbleton
