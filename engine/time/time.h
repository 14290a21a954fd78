// The two clocks of a frame. Game time runs at the time scale (the game-speed boost, the
// introduction's pause); real time does not. Both are read once per frame: every component sees
// the same values for the whole frame.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  double time = 0;              // game time since play began, in seconds
  double unscaledTime = 0;      // real time since play began
  float deltaTime = 0;          // game length of this frame = unscaledDeltaTime * timeScale
  float unscaledDeltaTime = 0;  // real length of this frame
  float timeScale = 1;          // 0 halts game time; set by the game (boosts, dev keys)
  std::uint64_t frameCount = 0;

  // Called once at the start of each frame by the runner.
  void Advance(double realSeconds) {
    unscaledDeltaTime = static_cast<float>(realSeconds);
    deltaTime = static_cast<float>(realSeconds * timeScale);
    unscaledTime += realSeconds;
    time += realSeconds * timeScale;
    ++frameCount;
  }
};

}  // namespace engine
