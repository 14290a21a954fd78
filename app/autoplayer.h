// The simulator's player. Each frame it presses the next-building control whenever the game
// offers it (the control's object active and its Button interactable), levels up every builder
// whose cards suffice, and, while a building is open for work, fills the unlocked slots with the
// best builders it has: a slot's builder is replaced by a better one that is free (a higher
// rarity, then a higher level; the display order breaks ties).
#pragma once

#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace cobbleton {
struct BuilderData;
}

namespace app {

class Autoplayer {
 public:
  explicit Autoplayer(engine::Runtime& runtime) : runtime_(runtime) {}
  // Looks once per frame; true when it pressed the next-building control.
  bool Tick();
  [[nodiscard]] int Presses() const { return presses_; }
  [[nodiscard]] int LevelUps() const { return levelUps_; }
  [[nodiscard]] int SlotChanges() const { return slotChanges_; }

 private:
  bool PressNext();
  void LevelBuilders();
  void FillSlots();

  engine::Runtime& runtime_;
  engine::Ref<engine::Button> button_;
  int presses_ = 0;
  int levelUps_ = 0;
  int slotChanges_ = 0;
};

}  // namespace app
