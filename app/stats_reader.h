// The simulator's player looks at the statistics window now and then, as a player would: every
// half hour of play, when no window or popup is open, it presses the HUD's "Stats" and closes
// the window again on the next frame.
#pragma once

#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace app {

class StatsReader {
 public:
  static constexpr double kEverySeconds = 30 * 60;

  explicit StatsReader(engine::Runtime& runtime) : runtime_(runtime) {}
  // True when it opened or closed the window this frame.
  bool Tick();
  [[nodiscard]] int Looks() const { return looks_; }

 private:
  engine::Runtime& runtime_;
  engine::Ref<engine::Button> button_, close_;
  double nextLook_ = kEverySeconds;
  bool showing_ = false;
  int looks_ = 0;
};

}  // namespace app
