/*
 * Runs the portal's closing effect as one coroutine that spans many frames. Becoming active starts
 * Run, which grows the portal, asks SiteBuilders whom to take, stops and spins those builders,
 * pulls them in, destroys them, shrinks and then raises the finish event. The running_ flag ties
 * OnEnable to Run so that two runs cannot overlap on one portal. CreateBuilderPortal assembles the
 * object that carries all this.
 */
#include "builders/builder_portal.h"

#include "builders/builder_controller.h"
#include "engine/math/random.h"
#include "engine/render/editor_cameras.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "frame/object_finder.h"
#include "site/dig_manager.h"
#include "ui/audio_manager.h"

namespace cobbleton {

using engine::Vec3;

std::vector<BuilderController*> BuilderPortal::SiteBuilders() const {
  std::vector<BuilderController*> out;
  // An assigned site wins over the single instance; with neither, the list is empty and the effect
  // plays without builders.
  const DigManager* s = site.Get() ? site.Get() : DigManager::Instance();
  if (!s) return out;
  // Known builders: the scene is not walked (a site may have tens of thousands of blocks).
  for (BuilderController* b : ObjectFinder::FindAllKnown<BuilderController>(GetScene()))
    if (!b->Owner().DestroyPending() && b->Owner().IsChildOf(&s->Owner())) out.push_back(b);
  return out;
}

void BuilderPortal::OnEnable() {
  if (running_) return;
  if (!parts) parts = engine::Ref<engine::ParticleEffect>(Owner().GetComponent<engine::ParticleEffect>());
  StartRoutine(Run());
}

engine::Routine BuilderPortal::Run() {
  running_ = true;
  engine::Transform& t = GetTransform();
  // Read before the curve touches it, because both growing and shrinking multiply this value. From
  // a scale of 2, the default curve gives 1 at 0.25 seconds.
  initialScale = t.LocalScale();
  t.SetLocalScale(initialScale * spawnCurve.Evaluate(0));
  if (engine::ParticleEffect* p = parts.Get()) p->Play();
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("MapMove", Owner().WorldPosition(), 1);

  const float grow = spawnCurve.Duration();
  for (float e = 0; e < grow; e += GetTime().deltaTime) {
    t.SetLocalScale(initialScale * spawnCurve.Evaluate(e));
    co_await engine::NextFrame();
  }
  // The loop ends before the curve is evaluated at its full duration, so the exact size is set
  // here.
  t.SetLocalScale(initialScale);

  // Held as Refs because the routine sleeps between frames, and a builder may be destroyed
  // meanwhile; Get is tested on each use.
  std::vector<engine::Ref<BuilderController>> taken;
  engine::Random& random = GetRandom();
  for (BuilderController* b : SiteBuilders()) {
    // Taken: it works no more and leaves with the portal.
    b->leaving = true;
    b->StopAllRoutines();
    auto& spin = b->Owner().AddComponent<engine::RotateSimple>();
    const float x = static_cast<float>(random.Range(-90, 90));
    const float y = static_cast<float>(random.Range(-90, 90));
    const float z = static_cast<float>(random.Range(-90, 90));
    spin.SetRotation({x, y, z});
    taken.emplace_back(b);
  }

  for (float e = 0; e < kSuckSeconds; e += GetTime().deltaTime) {
    const float f = e / kSuckSeconds;
    const Vec3 centre = Owner().WorldPosition();
    for (const auto& ref : taken) {
      BuilderController* b = ref.Get();
      if (!b) continue;
      engine::SceneObject& o = b->Owner();
      const Vec3 here = o.WorldPosition();
      // The step is a share of the distance still left, not of the starting distance, so the pull
      // compounds from frame to frame.
      o.SetWorldPosition(here + (centre - here) * minerPositionCurve.Evaluate(f));
      const float scale = 0.5f * minerScaleCurve.Evaluate(f);
      o.transform.SetLocalScale({scale, scale, scale});
    }
    co_await engine::NextFrame();
  }
  for (const auto& ref : taken)
    if (BuilderController* b = ref.Get(); b && !b->Owner().DestroyPending()) GetScene().Destroy(b->Owner());

  const float shrink = spawnCurve.Duration();
  for (float e = 0; e < shrink; e += GetTime().deltaTime) {
    t.SetLocalScale(initialScale - initialScale * spawnCurve.Evaluate(e));
    co_await engine::NextFrame();
  }
  t.SetLocalScale(Vec3::Zero());
  if (engine::ParticleEffect* p = parts.Get()) p->Stop();
  // Cleared before the event, so a handler sees Running() as false.
  running_ = false;
  OnAnimationFinish.Invoke();
}

engine::SceneObject& CreateBuilderPortal(engine::SceneObject& parent) {
  engine::SceneObject& o = parent.CreateChild("Builder Portal");
  // Deactivated before the portal component is added, so that OnEnable waits until the object is
  // shown.
  o.SetActive(false);
  o.transform.SetLocalScale({2, 2, 2});
  auto& swirl = o.AddComponent<engine::ParticleEffect>();
  swirl.burstCount = 0, swirl.ratePerSecond = 60, swirl.loop = true, swirl.lifetime = 0.8f, swirl.speed = 1.5f;
  swirl.gravity = 0, swirl.size = 0.4f, swirl.shape = "spark";
  swirl.colour = {0.55f, 0.3f, 1.0f, 1};
  o.AddComponent<BuilderPortal>().parts = engine::Ref<engine::ParticleEffect>(&swirl);
  return o;
}

}  // namespace cobbleton
