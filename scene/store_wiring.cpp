#include "scene/store_wiring.h"

#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/text/number_format.h"
#include "scene/economy_hud.h"

namespace cobbleton {

void BindCheatActions(CheatMenu& cheats, DigManager* site) {
  const engine::Ref<CheatMenu> menu(&cheats);
  const engine::Ref<DigManager> siteRef(site);
  for (Cheat& cheat : cheats.cheats) {
    const auto amount = static_cast<float>(cheat.amount);
    const int whole = static_cast<int>(cheat.amount);
    if (cheat.action == "GiveGold") {
      cheat.CheatAction.AddSceneListener([menu, amount] {
        if (CheatMenu* m = menu.Get()) m->GiveGold(amount);
      });
    } else if (cheat.action == "GiveGems") {
      cheat.CheatAction.AddSceneListener([menu, amount] {
        if (CheatMenu* m = menu.Get()) m->GiveGems(amount);
      });
    } else if (cheat.action == "GiveBox") {
      cheat.CheatAction.AddSceneListener([whole] { OpenBuilderBox(whole); });
    } else if (cheat.action == "SkipBuilding") {
      cheat.CheatAction.AddSceneListener([siteRef] {
        if (DigManager* d = siteRef.Get()) d->SkipBuilding();
      });
    } else if (cheat.action == "SetGroup") {
      cheat.CheatAction.AddSceneListener([whole] {
        if (ABTestManager* m = ABTestManager::Instance()) m->SetGroup(whole);
      });
    }
  }
}

void WireStoreInterface(const StoreInterface& ui, DigManager& site) {
  if (PremiumStoreManager* store = ui.store) {
    store->OnGrantBox.Add(OpenBuilderBox);
    store->OnSpeedBoostSeconds.Add([](float seconds) {
      engine::Log::Info("Banked speed boosts are not in this build yet (" + engine::FormatFloat(seconds) + " s bought)");
    });
    store->OnBoughtIdleTime.Add([](std::int32_t total) {
      engine::Log::Info("Offline earnings are not in this build yet (" + std::to_string(total) + " s of time away bought)");
    });
  }
  if (OptionsMenu* options = ui.options) {
    options->OnNotationChanged.Add([](int notation) {
      ResourceManager::SetNotation(static_cast<ResourceManager::Notation>(notation));
      // Every balance and price redraws in the new notation.
      if (ResourceManager* resources = ResourceManager::Instance()) resources->OnResourceUpdate.Raise();
    });
  }
  if (ui.cheats) BindCheatActions(*ui.cheats, &site);
}

}  // namespace cobbleton
