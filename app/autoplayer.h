// The simulator's player: it presses the next-building control whenever the game offers it
// (the control's object active and its Button interactable), and nothing else.
#pragma once

#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace app {

class Autoplayer {
 public:
  explicit Autoplayer(engine::Runtime& runtime) : runtime_(runtime) {}
  // Looks once per frame; true when it pressed.
  bool Tick();
  [[nodiscard]] int Presses() const { return presses_; }

 private:
  engine::Runtime& runtime_;
  engine::Ref<engine::Button> button_;
  int presses_ = 0;
};

}  // namespace app
