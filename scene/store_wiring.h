// The gem store's, the options' and the cheat codes' ties to the rest of the game: a box bought
// or given opens like a level-up's (GrantBox); bought speed-boost seconds and bought time away go
// to the speed boost and the offline earnings' cap;
// the chosen notation goes to the economy; each cheat's action list is bound by its action name.
#pragma once

#include "scene/ab_test_store.h"
#include "scene/store_ui.h"
#include "site/dig_manager.h"

namespace cobbleton {

void WireStoreInterface(const StoreInterface& ui, DigManager& site);
// The actions of the cheat codes, by their action names (content/cheats.json).
void BindCheatActions(CheatMenu& cheats, DigManager* site);

}  // namespace cobbleton
