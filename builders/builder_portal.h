// BuilderPortal: the end-of-building effect that swallows the site's builders. When its object
// becomes active it grows in (spawnCurve, game time), sets every builder under its site spinning
// and draws them in over 1.5 seconds while they shrink (minerPositionCurve, minerScaleCurve),
// destroys them, shrinks away and invokes OnAnimationFinish.
//
// Only the builders under the site go: a builder figure anywhere else in the scene (a card's
// preview, the collection's) is not the site's to take.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"

namespace cobbleton {

class BuilderController;
class DigManager;

class BuilderPortal : public engine::Component {
 public:
  engine::Curve spawnCurve = engine::Curve::Linear(0, 0, 0.5f, 1);
  engine::Curve minerScaleCurve = engine::Curve::Linear(0, 1, 1, 0);
  engine::Curve minerPositionCurve = engine::Curve::Linear(0, 0, 1, 1);
  engine::Vec3 initialScale{1, 1, 1};
  engine::Ref<engine::ParticleEffect> parts;  // its own; found on its object when left empty
  engine::Ref<DigManager> site;               // the single site when left empty
  engine::ActionList OnAnimationFinish;

  static constexpr float kSuckSeconds = 1.5f;

  // The builders the portal takes: those under the site's object.
  [[nodiscard]] std::vector<BuilderController*> SiteBuilders() const;
  [[nodiscard]] bool Running() const { return running_; }

 protected:
  void OnEnable() override;

 private:
  engine::Routine Run();
  bool running_ = false;
};

// A portal object under `parent`: a swirl of particles, inactive until the scene shows it.
engine::SceneObject& CreateBuilderPortal(engine::SceneObject& parent);

}  // namespace cobbleton
