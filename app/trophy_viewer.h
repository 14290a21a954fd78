// The simulator's player and its trophies: once in a while (after every few trophies earned) it
// opens the trophy window from the HUD, looks, and closes it again. Like the shopper it does so
// only while no popup and no other window is open.
#pragma once

#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace app {

class TrophyViewer {
 public:
  // Trophies earned between two looks.
  static constexpr int kEvery = 4;
  explicit TrophyViewer(engine::Runtime& runtime) : runtime_(runtime) {}
  // True when it opened the window this frame.
  bool Tick();
  [[nodiscard]] int Looks() const { return looks_; }

 private:
  bool Press(engine::Ref<engine::Button>& kept, const char* name);

  engine::Runtime& runtime_;
  engine::Ref<engine::Button> open_, close_;
  int seen_ = 0;  // trophies earned at the last look
  int looks_ = 0;
};

}  // namespace app
