// Account experience, until the account levels exist: the game's finished blocks and buildings
// add to one running total, which the HUD and the simulator read. The level table will replace
// this with the real progression (its modifiers apply when `useModifier` is set).
#pragma once

namespace cobbleton {

class Experience {
 public:
  static void AddXP(double amount, bool useModifier) { total_ += amount * (useModifier ? modifier_ : 1.0); }
  [[nodiscard]] static double Total() { return total_; }
  static void SetModifier(double modifier) { modifier_ = modifier; }
  static void ResetForTests() {
    total_ = 0;
    modifier_ = 1;
  }

 private:
  static inline double total_ = 0;
  static inline double modifier_ = 1;
};

}  // namespace cobbleton
