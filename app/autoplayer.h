// The simulator's player, playing as a sensible player would. While a card box is on show it
// taps the box and then the next button until every card is revealed, each card's reveal
// played out first, and does nothing else. A first start's introduction it answers page by
// page (the first answer). Otherwise, each frame it levels up every
// builder whose cards suffice and, while a building is open for work, fills the unlocked slots
// with the best builders it has (a slot's builder is replaced by a better one that is free: a
// higher rarity, then a higher level; the display order breaks ties). Then it presses at most
// one control, in this order: an answer of the introduction, the gold waiting on the return
// screen and the daily reward when it is due (away_player.h), the level-up popup's Claim, the slot
// a tutorial step points at (it opens the slot and closes the panel again), the cheapest upgrade
// that is not maxed and that the gold covers (on equal prices the first in the bar; the upgrade
// step of the tutorial is done that way), the world map's next-building control once its advance
// has played, or the HUD's next-building control. A control counts as offered when its object is
// active and its Button interactable. When it pressed none of them, it shops at the gem store
// (app/store_shopper.h), or else looks at its trophies once in a while (app/trophy_viewer.h).
#pragma once

#include <array>

#include "app/away_player.h"
#include "app/bonus_player.h"
#include "app/stats_reader.h"
#include "app/store_shopper.h"
#include "app/trophy_viewer.h"
#include "economy/upgrade_manager.h"
#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace app {

class Autoplayer {
 public:
  explicit Autoplayer(engine::Runtime& runtime) : runtime_(runtime), away_(runtime), bonus_(runtime), shopper_(runtime), trophies_(runtime) {}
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
  [[nodiscard]] const AwayPlayer& Away() const { return away_; }
  // Pages of the introduction answered.
  [[nodiscard]] int IntroAnswers() const { return introAnswers_; }
  // Presses of the world map's next-building control (each after a watched advance).
  [[nodiscard]] int MapAdvances() const { return mapAdvances_; }
  // Bonuses, rewards, flying rewards and adverts (app/bonus_player.h).
  [[nodiscard]] const BonusPlayer& Bonus() const { return bonus_; }
  [[nodiscard]] const StoreShopper& Shopper() const { return shopper_; }
  [[nodiscard]] const TrophyViewer& Trophies() const { return trophies_; }
  [[nodiscard]] const StatsReader& Statistics() const { return stats_; }

 private:
  // True while the loot view is showing (a tap is pressed once the card before is revealed).
  bool OpenBoxes();
  bool AnswerIntroduction();
  bool OpenTutorialSlot();
  bool PressMapNext();
  bool ClaimLevelUp();
  bool BuyCheapestUpgrade();
  bool PressNextBuilding();
  void LevelBuilders();
  void FillSlots();
  // The Button of the object named `name`, found once and kept.
  engine::Button* Find(engine::Ref<engine::Button>& kept, const char* name);
  // Clicks that Button when it is offered, counting the press in `count`.
  bool Press(engine::Ref<engine::Button>& kept, const char* name, int& count);

  engine::Runtime& runtime_;
  AwayPlayer away_;
  engine::Ref<engine::Button> next_, claim_, answer_, mapNext_, nextCard_;
  int presses_ = 0, claims_ = 0, purchases_ = 0, levelUps_ = 0, slotChanges_ = 0;
  int introAnswers_ = 0, mapAdvances_ = 0;
  double goldSpent_ = 0;
  BonusPlayer bonus_;
  StoreShopper shopper_;
  TrophyViewer trophies_;
  StatsReader stats_{runtime_};
};

// Whether a button is there to be pressed: active in the hierarchy and interactable.
[[nodiscard]] bool Offered(const engine::Button* button);
// The Button of the first object named `name` in the scene, found once and kept in `kept`.
engine::Button* FindButton(engine::Runtime& runtime, engine::Ref<engine::Button>& kept, const char* name);

}  // namespace app
