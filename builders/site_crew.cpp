#include "builders/site_crew.h"

#include "engine/scene/scene_object.h"
#include "site/dig_manager.h"

namespace cobbleton {

SiteCrew& SiteCrew::Of(DigManager& site) {
  if (SiteCrew* crew = site.Owner().GetComponent<SiteCrew>()) return *crew;
  SiteCrew& crew = site.Owner().AddComponent<SiteCrew>();
  crew.site_ = &site;
  return crew;
}

engine::ParticleEffect& SiteCrew::Dust() {
  if (engine::ParticleEffect* dust = dust_.Get()) return *dust;
  engine::SceneObject& object = Owner().CreateChild("Dust");
  auto& d = object.AddComponent<engine::ParticleEffect>();
  d.burstCount = 6, d.lifetime = 0.5f, d.speed = 1.5f, d.gravity = -3, d.size = 0.12f;
  d.colour = {0.72f, 0.6f, 0.45f, 0.9f};
  // The dust stays where it was raised when the builder walks on.
  d.localSpace = true;
  dust_ = engine::Ref<engine::ParticleEffect>(&d);
  return d;
}

}  // namespace cobbleton
