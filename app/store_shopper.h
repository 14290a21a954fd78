// The simulator's player at the gem store. Gems go first to lasting bonuses: it saves for the
// wanted offer and buys it through the store's window and confirm box once the gems cover it,
// the wanted offer going round income bonus, XP bonus, card box. It shops only while no popup
// and no window is open, and closes the store after each purchase. Speed boosts and time away
// are left: the autoplayer neither waits for boosts nor leaves the game.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/runtime.h"

namespace cobbleton {
class PremiumStoreManager;
}

namespace app {

class StoreShopper {
 public:
  explicit StoreShopper(engine::Runtime& runtime) : runtime_(runtime) {}
  // True when it bought something this frame.
  bool Tick();
  [[nodiscard]] int Purchases() const { return purchases_; }
  [[nodiscard]] double GemsSpent() const { return gemsSpent_; }

 private:
  // The id of the store's first offer of the wanted type, or "".
  [[nodiscard]] std::string WantedOffer(const cobbleton::PremiumStoreManager& store) const;
  bool Press(const std::string& name);
  // The scene's store, looked for once and kept (a walk of the scene every frame would cost
  // more than the rest of the frame).
  cobbleton::PremiumStoreManager* Store();

  engine::Runtime& runtime_;
  engine::Ref<cobbleton::PremiumStoreManager> store_;
  int purchases_ = 0;
  double gemsSpent_ = 0;
};

}  // namespace app
