/*
 * Turns a frame's state into whether to step, whether to draw and how long to wait, with a fixed
 * step overriding the window flags.
 */
#include "engine/time/frame_pacing.h"

#include <algorithm>

namespace engine {

double FramePacing::FrameSeconds(const FrameState& state) {
  if (state.fixedStep) return 0;
  if (state.minimised || state.hidden) return kUnseenFrameSeconds;
  return batterySaver ? kSaverFrameSeconds : kFrameSeconds;
}

FramePlan FramePacing::Plan(const FrameState& state) {
  FramePlan plan;
  plan.step = state.fixedStep || !state.minimised;
  plan.draw = state.fixedStep || (!state.minimised && !state.hidden);
  // Work longer than the frame gives no wait: 20 ms spent of 1/60 s yields 0, not a negative
  // sleep.
  plan.waitSeconds = std::max(0.0, FrameSeconds(state) - state.spentSeconds);
  return plan;
}

}  // namespace engine
