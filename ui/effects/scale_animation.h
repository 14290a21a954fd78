// Spawn-then-idle scale animation with an animated exit: the spawn curve grows the object in,
// the idle curve (a repeating one) keeps it breathing, and Deactivate plays the spawn curve
// backwards before switching the object off. Real time throughout.
#pragma once

#include "engine/math/curve.h"
#include "engine/scene/component.h"

namespace cobbleton {

class ScaleAnimation : public engine::Component {
 public:
  ScaleAnimation() { WantsUpdate(); }

  engine::Curve spawnAnim;  // its value at 0 is the scale at activation and at the end of the exit
  engine::Curve idleAnim;   // read at ever-growing times: must repeat
  bool skipSpawnAnimation = false;

  // Plays the exit, then deactivates; an object that is not active is deactivated at once.
  void Deactivate();

  [[nodiscard]] bool Despawning() const { return despawning; }

 protected:
  void Awake() override { spawnAnimationLength = spawnAnim.Duration(); }
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine Exit();
  void SetUniformScale(float s);

  float spawnAnimationLength = 0;
  double spawnTime = 0, idleTime = 0;
  bool despawning = false;
};

}  // namespace cobbleton
