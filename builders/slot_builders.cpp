/*
 * Puts builders on a dig site and renews a SlotBuilders batch whenever the site resets.
 * PlaceSlotBuilders creates and fills the component, Awake ties PlaceAll to OnReset, and PlaceAll
 * swaps the old batch for new builders made by PlaceBuilder. Builders are remembered as refs,
 * which are checked before use because a builder can be gone by the next reset.
 */
#include "builders/slot_builders.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "site/dig_manager.h"

namespace cobbleton {

BuilderController* PlaceBuilder(DigManager& site, const engine::Template& basic, int level) {
  engine::SceneObject& o = site.GetScene().Instantiate(basic, &site.Owner());
  auto* b = o.GetComponent<BuilderController>();
  if (!b) {
    engine::Log::Warning("Builder template has no BuilderController.");
    return nullptr;
  }
  b->SetUp();
  b->SetLevel(level);
  site.AddBuilder(*b);
  return b;
}

void SlotBuilders::Awake() {
  if (DigManager* s = site.Get()) {
    const engine::Ref<SlotBuilders> self(this);
    s->OnReset.AddListener([self] {
      if (SlotBuilders* placer = self.Get()) placer->PlaceAll();
    });
  }
}

void SlotBuilders::PlaceAll() {
  DigManager* s = site.Get();
  if (!s) return;
  for (auto& ref : placed)
    if (BuilderController* b = ref.Get(); b && !b->Owner().DestroyPending()) b->Despawn();
  placed.clear();
  for (int i = 0; i < count; ++i)
    if (BuilderController* b = PlaceBuilder(*s, basic)) placed.emplace_back(b);
}

SlotBuilders& PlaceSlotBuilders(DigManager& site, const engine::Template& basic, int count) {
  engine::SceneObject& o = site.GetScene().CreateObject("Slot Builders");
  // Awake subscribes only when `site` is set, so the fields must be filled before it runs;
  // otherwise later resets would place nothing.
  o.SetActive(false);
  auto& placer = o.AddComponent<SlotBuilders>();
  placer.basic = basic;
  placer.count = count;
  placer.site = engine::Ref<DigManager>(&site);
  o.SetActive(true);
  placer.PlaceAll();
  return placer;
}

}  // namespace cobbleton
