// How the window's loop paces its frames. A frame is stepped and drawn, then the loop sleeps out
// the rest of the frame's length: 1/60 s, or 1/30 s with the player's battery saver on. A hidden
// window is stepped (the game goes on) but not drawn, ten times a second; a minimised one is
// paused by the application (nothing stepped, nothing drawn) and only waits for its events.
// Counted runs (checks, screenshots) step and draw every frame at once.
#pragma once

namespace engine {

struct FrameState {
  bool fixedStep = false;   // a counted run: every frame stepped and drawn, never a wait
  bool minimised = false;   // the game is paused: nothing stepped, nothing drawn
  bool hidden = false;      // nobody can see the window: stepped, not drawn
  double spentSeconds = 0;  // the frame's work so far
};

struct FramePlan {
  bool step = true;
  bool draw = true;
  double waitSeconds = 0;  // what the loop sleeps before the next frame
};

class FramePacing {
 public:
  // The player's battery saver (an option, saved with the game).
  static inline bool batterySaver = false;

  static constexpr double kFrameSeconds = 1.0 / 60.0;
  static constexpr double kSaverFrameSeconds = 1.0 / 30.0;
  static constexpr double kUnseenFrameSeconds = 0.1;

  [[nodiscard]] static FramePlan Plan(const FrameState& state);
  // The shortest frame the loop runs now: 1/60 s, 1/30 s with the battery saver, 0.1 s unseen.
  [[nodiscard]] static double FrameSeconds(const FrameState& state);
};

}  // namespace engine
