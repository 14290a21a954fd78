#include "app/autoplayer.h"

#include "economy/resource_manager.h"
#include "engine/scene/scene.h"
#include "scene/economy_hud.h"
#include "scene/game_scene.h"

namespace app {

bool Offered(const engine::Button* button) {
  return button && button->Owner().ActiveInHierarchy() && button->IsInteractableInHierarchy();
}

engine::Button* Autoplayer::Find(engine::Ref<engine::Button>& kept, const char* name) {
  if (!kept) {
    engine::Button* found = nullptr;
    runtime_.GetScene().ForEachObject([&found, name](engine::SceneObject& o) {
      if (!found && o.Name() == name) found = o.GetComponent<engine::Button>();
    });
    if (!found) return nullptr;
    kept = engine::Ref<engine::Button>(found);
  }
  return kept.Get();
}

bool Autoplayer::Tick() { return ClaimLevelUp() || BuyCheapestUpgrade() || PressNextBuilding(); }

bool Autoplayer::ClaimLevelUp() {
  engine::Button* claim = Find(claim_, cobbleton::hud::kClaimButton);
  if (!Offered(claim) || !claim->Click()) return false;
  ++claims_;
  return true;
}

bool Autoplayer::BuyCheapestUpgrade() {
  const auto* upgrades = cobbleton::UpgradeManager::Instance();
  const auto* resources = cobbleton::ResourceManager::Instance();
  if (!upgrades || !resources) return false;
  const double gold = resources->GetAmount(cobbleton::Resource::Gold);
  const cobbleton::UpgradeInfo* cheapest = nullptr;
  for (const cobbleton::UpgradeInfo& info : upgrades->upgrades) {
    if (info.Maxed() || info.Price() > gold) continue;
    if (!cheapest || info.Price() < cheapest->Price()) cheapest = &info;
  }
  if (!cheapest) return false;
  cobbleton::UpgradeButton* button = cheapest->button.Get();
  engine::Button* press = button ? button->GetButton() : nullptr;
  const double price = cheapest->Price();
  const int level = cheapest->Level();
  if (!Offered(press) || !press->Click() || cheapest->Level() == level) return false;
  ++purchases_;
  goldSpent_ += price;
  return true;
}

bool Autoplayer::PressNextBuilding() {
  engine::Button* next = Find(next_, cobbleton::hud::kNextBuildingButton);
  if (!Offered(next) || !next->Click()) return false;
  ++presses_;
  return true;
}

}  // namespace app
