#include "ui/effects/scale_animation.h"

#include "engine/runtime.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

// With reduced motion the object stands at its own size: no grow-in, no breathing, no shrink.
void ScaleAnimation::SetUniformScale(float s) { Owner().transform.SetLocalScale(engine::Vec3::One() * engine::Motion::Scale(s)); }

void ScaleAnimation::OnEnable() {
  const double now = GetTime().unscaledTime;
  spawnTime = now;
  if (skipSpawnAnimation) {
    idleTime = now;
  } else {
    SetUniformScale(spawnAnim.Evaluate(0));
    idleTime = now + spawnAnimationLength;
  }
}

void ScaleAnimation::Update() {
  if (despawning) return;
  const double now = GetTime().unscaledTime;
  if (now - spawnTime < spawnAnimationLength && !skipSpawnAnimation) {
    SetUniformScale(spawnAnim.Evaluate(static_cast<float>(now - spawnTime)));
  } else {
    SetUniformScale(idleAnim.Evaluate(static_cast<float>(now - idleTime)));
  }
}

void ScaleAnimation::Deactivate() {
  despawning = true;
  if (Owner().ActiveInHierarchy() && !engine::Motion::reduced) {
    StartRoutine(Exit());
  } else {
    Owner().SetActive(false);
    // Already off, so no deactivation follows to settle the exit: settle it here, or the next
    // activation would find the animation still despawning and never move.
    SetUniformScale(spawnAnim.Evaluate(0));
    despawning = false;
  }
}

engine::Routine ScaleAnimation::Exit() {
  float t = 0;
  while (t < spawnAnimationLength) {
    SetUniformScale(spawnAnim.Evaluate(spawnAnimationLength - t));
    t += GetTime().unscaledDeltaTime;
    co_await engine::NextFrame();
  }
  despawning = false;
  Owner().SetActive(false);
}

void ScaleAnimation::OnDisable() {
  if (!despawning) return;
  SetUniformScale(spawnAnim.Evaluate(0));
  despawning = false;
}

}  // namespace cobbleton
