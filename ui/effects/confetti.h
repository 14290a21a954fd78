// A two-stage celebration: a blast at once, then a shower 1.5 s of game time later (so the
// shower waits while the game is paused).
#pragma once

#include "engine/core/ref.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"

namespace cobbleton {

class Confetti : public engine::Component {
 public:
  static constexpr double kShowerDelay = 1.5;

  engine::Ref<engine::ParticleEffect> blast;
  engine::Ref<engine::ParticleEffect> shower;

 protected:
  void OnEnable() override { StartRoutine(Celebrate()); }
  void OnDisable() override;

 private:
  engine::Routine Celebrate();
};

}  // namespace cobbleton
