/*
 * Connects the store, the options and the cheat codes to the managers that carry out their
 * effects, by adding listeners to their events. It runs after the interface is built, when the
 * cheat list is filled, and once: a second run would add the listeners again and double the
 * effects. Most managers are looked up when an event fires, and an absent one is skipped.
 */
#include "scene/store_wiring.h"

#include "economy/resource_manager.h"
#include "economy/return_to_game_handler.h"
#include "economy/time_booster.h"
#include "engine/core/log.h"
#include "engine/text/number_format.h"
#include "scene/economy_hud.h"
#include "scene/game_scene.h"

namespace cobbleton {

// Gives each cheat the listener its `action` text names. The match is exact, and an unknown name
// leaves the cheat without an effect. `site` may be null; SkipBuilding then does nothing.
void BindCheatActions(CheatMenu& cheats, DigManager* site) {
  const engine::Ref<CheatMenu> menu(&cheats);
  const engine::Ref<DigManager> siteRef(site);
  for (Cheat& cheat : cheats.cheats) {
    const auto amount = static_cast<float>(cheat.amount);
    // Boxes and groups take whole numbers, so a fraction is cut off: 2.5 would become 2.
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
      cheat.CheatAction.AddSceneListener([whole] { GrantBox(whole); });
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
    store->OnGrantBox.Add(&GrantBox);
    store->OnSpeedBoostSeconds.Add([](float seconds) {
      if (TimeBooster* booster = TimeBooster::Instance()) {
        // The time is added first, so that the boost started next has it to run on.
        booster->AddPremiumBoostTime(seconds);
        booster->SpeedBoost();
      }
    });
    // Bought time away raises the cap of the offline earnings for good: the content's cap plus
    // every hour bought.
    if (ReturnToGameHandler* away = ReturnToGameHandler::Instance()) {
      // The cap is read once, at wiring, and each event sets base plus total anew. With a base of
      // 2, totals of 3 and then 4 give 5 and then 6, not 9.
      store->OnBoughtIdleTime.Add([baseCap = away->idleTimeCap](std::int32_t total) {
        if (ReturnToGameHandler* handler = ReturnToGameHandler::Instance())
          handler->idleTimeCap = baseCap + static_cast<double>(total);
      });
    }
  }
  if (OptionsMenu* options = ui.options) {
    options->OnNotationChanged.Add([](int notation) {
      // Set before the event below, because the listeners format their numbers while it is raised.
      ResourceManager::SetNotation(static_cast<ResourceManager::Notation>(notation));
      // Every balance and price redraws in the new notation.
      if (ResourceManager* resources = ResourceManager::Instance()) resources->OnResourceUpdate.Raise();
    });
  }
  if (ui.cheats) BindCheatActions(*ui.cheats, &site);
}

}  // namespace cobbleton
