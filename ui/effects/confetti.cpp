#include "ui/effects/confetti.h"

namespace cobbleton {

engine::Routine Confetti::Celebrate() {
  if (engine::ParticleEffect* b = blast.Get()) b->Play();
  co_await engine::WaitSeconds(kShowerDelay);
  if (engine::ParticleEffect* s = shower.Get()) s->Play();
}

void Confetti::OnDisable() {
  if (engine::ParticleEffect* s = shower.Get()) s->Stop();
}

}  // namespace cobbleton
