// The game speed's announcement. Whoever changes the time scale (the development keys today, the
// speed boost when it comes) raises OnTimeScaleUpdated with the new scale; the builders listen
// and put on or take off their boost look.
#pragma once

#include "engine/core/event.h"

namespace cobbleton {

struct TimeScaleEvents {
  // The new game speed, raised after it changed.
  static inline engine::Event<float> OnTimeScaleUpdated;
};

}  // namespace cobbleton
