#include "app/autoplayer.h"

#include <vector>

#include "builders/builder_manager.h"
#include "engine/scene/scene.h"
#include "scene/game_scene.h"
#include "site/dig_manager.h"

namespace app {

namespace {

using cobbleton::BuilderData;

// Better means a higher rarity, then a higher level; the display order breaks ties.
bool Better(const BuilderData& a, int aPlace, const BuilderData& b, int bPlace) {
  if (a.rarity != b.rarity) return a.rarity > b.rarity;
  if (a.level != b.level) return a.level > b.level;
  return aPlace < bPlace;
}

}  // namespace

bool Autoplayer::Tick() {
  LevelBuilders();
  FillSlots();
  return PressNext();
}

bool Autoplayer::PressNext() {
  if (!button_) {
    engine::Button* found = nullptr;
    runtime_.GetScene().ForEachObject([&found](engine::SceneObject& o) {
      if (!found && o.Name() == cobbleton::hud::kNextBuildingButton) found = o.GetComponent<engine::Button>();
    });
    if (!found) return false;
    button_ = engine::Ref<engine::Button>(found);
  }
  engine::Button& b = *button_;
  if (!b.Owner().ActiveInHierarchy() || !b.IsInteractableInHierarchy()) return false;
  if (!b.Click()) return false;
  ++presses_;
  return true;
}

void Autoplayer::LevelBuilders() {
  cobbleton::BuilderManager* roster = cobbleton::BuilderManager::Instance();
  if (!roster) return;
  for (BuilderData& record : roster->builders)
    while (record.LevelUp()) ++levelUps_;
}

void Autoplayer::FillSlots() {
  cobbleton::BuilderManager* roster = cobbleton::BuilderManager::Instance();
  const cobbleton::DigManager* site = cobbleton::DigManager::Instance();
  // A finished building takes no new builders; one being laid out gets them when it is open.
  if (!roster || !site || !site->CheckReady() || site->Completed()) return;
  const std::vector<BuilderData*>& sorted = roster->GetSortedBuilders();
  const auto place = [&sorted](const BuilderData* record) {
    for (std::size_t i = 0; i < sorted.size(); ++i)
      if (sorted[i] == record) return static_cast<int>(i);
    return static_cast<int>(sorted.size());
  };
  for (const auto& ref : roster->Slots()) {
    cobbleton::BuilderSlot* slot = ref.Get();
    if (!slot || !slot->Unlocked) continue;
    const int currentId = slot->CurrentID();
    const BuilderData* current = currentId >= 0 ? &roster->builders[static_cast<std::size_t>(currentId)] : nullptr;
    const BuilderData* best = nullptr;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const BuilderData* candidate = sorted[i];
      const bool free = candidate->ID() == 0 || !candidate->inUse;
      if (!candidate->Unlocked() || !free || candidate == current) continue;
      if (!best || Better(*candidate, static_cast<int>(i), *best, place(best))) best = candidate;
    }
    if (!best) continue;
    if (current && !Better(*best, place(best), *current, place(current))) continue;
    slot->SelectBuilder(best->ID());
    ++slotChanges_;
  }
}

}  // namespace app
