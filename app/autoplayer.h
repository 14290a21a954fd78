// The simulator's player, playing as a sensible player would. Each frame it levels up every
// builder whose cards suffice and, while a building is open for work, fills the unlocked slots
// with the best builders it has (a slot's builder is replaced by a better one that is free: a
// higher rarity, then a higher level; the display order breaks ties). Then it presses at most
// one control of the HUD, in this order: the level-up popup's Claim, the cheapest upgrade that is
// not maxed and that the gold covers (on equal prices the first in the bar), or the
// next-building control. A control counts as offered when its object is active and its Button
// interactable. When it pressed none of them, it shops at the gem store (app/store_shopper.h).
#pragma once

#include <array>

#include "app/store_shopper.h"
#include "economy/upgrade_manager.h"
#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace app {

class Autoplayer {
 public:
  explicit Autoplayer(engine::Runtime& runtime) : runtime_(runtime), shopper_(runtime) {}
  // Looks once per frame; true when it pressed something.
  bool Tick();
  // Presses of the next-building control.
  [[nodiscard]] int Presses() const { return presses_; }
  [[nodiscard]] int LevelUpsClaimed() const { return claims_; }
  [[nodiscard]] int UpgradesBought() const { return purchases_; }
  // Gold paid for the upgrades it bought.
  [[nodiscard]] double GoldSpent() const { return goldSpent_; }
  [[nodiscard]] int LevelUps() const { return levelUps_; }
  [[nodiscard]] int SlotChanges() const { return slotChanges_; }
  [[nodiscard]] const StoreShopper& Shopper() const { return shopper_; }

 private:
  bool ClaimLevelUp();
  bool BuyCheapestUpgrade();
  bool PressNextBuilding();
  void LevelBuilders();
  void FillSlots();
  // The Button of the object named `name`, found once and kept.
  engine::Button* Find(engine::Ref<engine::Button>& kept, const char* name);

  engine::Runtime& runtime_;
  engine::Ref<engine::Button> next_, claim_;
  int presses_ = 0, claims_ = 0, purchases_ = 0, levelUps_ = 0, slotChanges_ = 0;
  double goldSpent_ = 0;
  StoreShopper shopper_;
};

// Whether a button is there to be pressed: active in the hierarchy and interactable.
[[nodiscard]] bool Offered(const engine::Button* button);

}  // namespace app
