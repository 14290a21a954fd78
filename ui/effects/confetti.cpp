#include "ui/effects/confetti.h"

#include "engine/scene/motion.h"

namespace cobbleton {

engine::Routine Confetti::Celebrate() {
  // The blast is a burst: with reduced motion it shows nothing (engine::Motion).
  if (engine::ParticleEffect* b = blast.Get()) b->Play();
  co_await engine::WaitSeconds(kShowerDelay);
  // The lasting shower is left out for a player who wants reduced motion.
  if (!engine::Motion::Bursts()) co_return;
  if (engine::ParticleEffect* s = shower.Get()) s->Play();
}

void Confetti::OnDisable() {
  if (engine::ParticleEffect* s = shower.Get()) s->Stop();
}

}  // namespace cobbleton
