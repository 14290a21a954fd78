/*
 * Sets the position afresh in each Apply from the resting place noted in Awake, so heights do not
 * add up over time, but a move made from outside is overwritten by the next Apply.
 */
#include "ui/effects/bounce_effect.h"

#include "engine/math/random.h"
#include "engine/runtime.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

void BounceEffect::Awake() {
  offset = GetRandom().Range(0.0f, 1.0f);
  if (onUI) {
    rect = Owner().GetComponent<engine::UiRect>();
    if (engine::UiRect* r = rect.Get()) startPosition = {r->anchoredPosition.x, r->anchoredPosition.y, 0};
  } else {
    startPosition = Owner().transform.LocalPosition();
  }
}

void BounceEffect::Apply() {
  // Unscaled time keeps the bob going while the game is paused.
  const float phase = static_cast<float>(GetTime().unscaledTime) + offset;
  // With reduced motion the object keeps still at its place.
  const float height = engine::Motion::Offset(displacement * animation.Evaluate(phase));
  const engine::Vec3 position = startPosition + engine::Vec3::Up() * height;
  if (onUI) {
    if (engine::UiRect* r = rect.Get()) r->anchoredPosition = {position.x, position.y};
  } else {
    Owner().transform.SetLocalPosition(position);
  }
}

}  // namespace cobbleton
