#include "ui/effects/repool_particles.h"

#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"

namespace cobbleton {

void RepoolParticles::Awake() {
  if (!particles) particles = Owner().GetComponent<engine::ParticleEffect>();
}

void RepoolParticles::OnEnable() {
  pendingPlay_ = playWhenHandedOut;
  sawPlaying_ = false;
}

void RepoolParticles::Update() {
  engine::ParticleEffect* effect = particles.Get();
  if (!effect) return;
  if (pendingPlay_) {
    pendingPlay_ = false;
    if (!effect->IsPlaying()) effect->Play();
  }
  // The effect reports its end by no longer playing; only an effect seen playing has ended.
  if (effect->IsPlaying()) {
    sawPlaying_ = true;
    return;
  }
  if (!sawPlaying_) return;
  sawPlaying_ = false;
  if (ObjectPool* pool = ObjectPool::Instance()) {
    pool->ReturnToPool(Owner());
  } else {
    Owner().SetActive(false);
  }
}

}  // namespace cobbleton
