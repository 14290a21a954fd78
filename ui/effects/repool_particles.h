// Puts a pooled particle burst ("Coin Blast", "SpawnParticles", "Pinata Explosion") back into
// the pool once its particle effect has stopped playing. A burst handed out is played on its
// first frame out if its taker has not played it (so it starts where the taker placed it).
#pragma once

#include "engine/core/ref.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"

namespace cobbleton {

class RepoolParticles : public engine::Component {
 public:
  RepoolParticles() { WantsUpdate(); }

  engine::Ref<engine::ParticleEffect> particles;  // the effect on the same object when not set
  bool playWhenHandedOut = true;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool pendingPlay_ = false;
  bool sawPlaying_ = false;
};

}  // namespace cobbleton
