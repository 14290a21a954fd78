// Basic builders in the slots, placed the way the roster places a slot's builder: a copy of the
// basic template under the site, SetUp (which waits for the building when it is not laid out
// yet: the site sets up its registered builders once it is), level 0, then AddBuilder.
//
// When the site clears its building (OnReset, before the next one is laid out) the old
// builders despawn and fresh ones are placed, as the slots get the basic builder again for the
// next building. The game's slots are the roster's (builder_manager.h, which places its
// builders with PlaceBuilder); SlotBuilders serves the benchmarks, which want builders on a
// bare site.
#pragma once

#include <vector>

#include "builders/builder_controller.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace cobbleton {

class DigManager;

class SlotBuilders : public engine::Component {
 public:
  engine::Template basic;
  int count = 2;
  engine::Ref<DigManager> site;

  // Despawns the living builders it placed, then places `count` new ones.
  void PlaceAll();
  [[nodiscard]] const std::vector<engine::Ref<BuilderController>>& Placed() const { return placed; }

 protected:
  void Awake() override;

 private:
  std::vector<engine::Ref<BuilderController>> placed;
};

// One builder from `basic` under the site: SetUp, SetLevel(level), AddBuilder. What the roster
// does for a slot.
BuilderController* PlaceBuilder(DigManager& site, const engine::Template& basic, int level = 0);

// An object "Slot Builders" that places `count` builders now and again after every clearing
// of the site.
SlotBuilders& PlaceSlotBuilders(DigManager& site, const engine::Template& basic, int count);

}  // namespace cobbleton
