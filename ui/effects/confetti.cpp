#include "ui/effects/confetti.h"

#include "ui/options_menu.h"

namespace cobbleton {

engine::Routine Confetti::Celebrate() {
  if (engine::ParticleEffect* b = blast.Get()) b->Play();
  co_await engine::WaitSeconds(kShowerDelay);
  // The lasting shower is left out for a player who wants reduced motion.
  if (OptionsMenu::ReducedMotionWanted()) co_return;
  if (engine::ParticleEffect* s = shower.Get()) s->Play();
}

void Confetti::OnDisable() {
  if (engine::ParticleEffect* s = shower.Get()) s->Stop();
}

}  // namespace cobbleton
