// The player's reduced motion, one switch for every effect that moves for show: shakes, bounces,
// bobs, pulses, pops and bursts ask here. While it is on they keep still (offsets 0, scales at
// rest, no bursts), so an animation ends as a fade or at once.
#pragma once

namespace engine {

class Motion {
 public:
  static inline bool reduced = false;

  // A shake's, bounce's or bob's offset: itself with full motion, 0 while reduced.
  [[nodiscard]] static float Offset(float offset) { return reduced ? 0.0f : offset; }
  // A pulse's, pop's or grow-in's scale: itself with full motion, `rest` while reduced.
  [[nodiscard]] static float Scale(float scale, float rest = 1) { return reduced ? rest : scale; }
  // Bursts (confetti, stars, coin blasts, puffs) play only with full motion.
  [[nodiscard]] static bool Bursts() { return !reduced; }
};

}  // namespace engine
