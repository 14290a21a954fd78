#include "ui/effects/floating_text.h"

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"
#include "ui/effects/face_camera.h"

namespace cobbleton {

void FloatingText::Awake() {
  if (!text) text = Owner().GetComponent<engine::WorldText>();
}

void FloatingText::UpdateText(std::string_view newText) {
  Show(newText, 1, engine::Vec3{});
}

void FloatingText::UpdateText(std::string_view newText, float newScale, engine::Vec3 newVelocity) {
  if (!Owner().ActiveInHierarchy()) {
    engine::Log::Warning("FloatingText: UpdateText with a scale and a drift needs an active object");
    return;
  }
  Show(newText, newScale, newVelocity);
}

void FloatingText::Show(std::string_view newText, float newScale, engine::Vec3 newVelocity) {
  Owner().transform.localScale = engine::Vec3::Zero();
  if (!text) text = Owner().GetComponent<engine::WorldText>();
  // assign() keeps the string's storage: a pooled text shows a new amount without allocating.
  if (engine::WorldText* mesh = text.Get()) mesh->text.assign(newText.data(), newText.size());
  finalScale = newScale;
  velocity = newVelocity;
  Owner().SetActive(true);
  if (!Owner().ActiveInHierarchy()) return;  // under an inactive parent: nothing can run
  // The display runs as a frame-stepped routine: its first step now, the next ones from the
  // following frame on. A restart begins again from zero.
  isPlaying = true;
  t_ = 0;
  startedFrame_ = GetTime().frameCount;
  Step();
}

void FloatingText::Step() {
  if (t_ >= displayAnim.Duration() || !isPlaying) {
    isPlaying = false;
    if (ObjectPool* pool = ObjectPool::Instance()) {
      pool->ReturnToPool(Owner());
    } else {
      Owner().SetActive(false);
    }
    return;
  }
  const float dt = GetTime().unscaledDeltaTime;
  Owner().transform.localScale = engine::Vec3::One() * (displayAnim.Evaluate(t_) * finalScale);
  Owner().transform.localPosition += velocity * dt;
  t_ += dt;
}

void FloatingText::Update() {
  if (const CameraFacing* facing = MainCameraFacing(GetScene())) FaceCamera(Owner(), *facing);
  if (isPlaying && GetTime().frameCount != startedFrame_) Step();
}

void FloatingText::OnDisable() {
  if (!isPlaying) return;
  isPlaying = false;
  if (Owner().DestroyPending()) return;
  // Stays where it is: a text switched off together with its parent remains under that parent.
  if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnToPool(Owner(), false);
}

}  // namespace cobbleton
