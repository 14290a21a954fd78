// SiteCrew: what the builders of one site share, a component on the site's object made by the
// first builder that needs it.
//
// Dust: one particle effect for every stroke of the site, its particles in the site's space.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"

namespace cobbleton {

class DigManager;

class SiteCrew : public engine::Component {
 public:
  // The crew of `site`, made on the site's object the first time.
  static SiteCrew& Of(DigManager& site);

  // The dust of every stroke: a burst at a point of the site's space.
  engine::ParticleEffect& Dust();

 private:
  DigManager* site_ = nullptr;
  engine::Ref<engine::ParticleEffect> dust_;
};

}  // namespace cobbleton
