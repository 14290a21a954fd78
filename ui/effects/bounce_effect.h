// An endless vertical bob, of a scene object (local position) or of an interface element
// (anchored position). Each copy starts at a random phase so that copies sharing a curve do
// not move in step. It keeps still while the player wants reduced motion.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class BounceEffect : public engine::Component {
 public:
  BounceEffect() { WantsUpdate(); }

  bool onUI = false;
  float displacement = 1;
  engine::Curve animation;  // height by real time: must repeat

  [[nodiscard]] float Offset() const { return offset; }

 protected:
  void Awake() override;
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();

  engine::Vec3 startPosition;
  engine::Ref<engine::UiRect> rect;
  float offset = 0;
};

}  // namespace cobbleton
