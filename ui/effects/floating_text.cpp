#include "ui/effects/floating_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/scene/motion.h"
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
  Owner().transform.SetLocalScale(engine::Vec3::Zero());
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
  Stagger();
  Step();
}

void FloatingText::Stagger() {
  const double now = GetTime().unscaledTime;
  std::erase_if(recent_, [&](const Shown& s) {
    const FloatingText* t = s.text.Get();
    return !t || t == this || !t->isPlaying || now - s.at > kStaggerSeconds || now < s.at;
  });
  engine::WorldText* mesh = text.Get();
  if (!mesh) return;
  const engine::Scene& scene = GetScene();
  const CameraFacing* facing = MainCameraFacing(scene);
  const engine::Vec3 right = facing ? facing->right : engine::Vec3{1, 0, 0};
  const engine::Vec3 up = facing ? facing->up : engine::Vec3{0, 1, 0};
  // The size it grows to: the renderer draws a line `size` high at the object's scale, each
  // bold character about 0.7 of that wide.
  const engine::SceneObject* parent = Owner().Parent();
  const float height = mesh->size * finalScale * (parent ? std::abs(parent->LossyScale().y) : 1.0f);
  const float width = height * 0.7f * static_cast<float>(std::max<std::size_t>(mesh->text.size(), 1));
  Shown me{engine::Ref<FloatingText>(this), now, Owner().WorldPosition(), 0.5f * width, 0.5f * height};
  const auto covers = [&](const Shown& at) {
    for (const Shown& s : recent_) {
      if (&s.text->GetScene() != &scene) continue;
      const engine::Vec3 d = at.position - s.position;
      if (std::abs(d.Dot(right)) < at.halfWidth + s.halfWidth && std::abs(d.Dot(up)) < at.halfHeight + s.halfHeight)
        return true;
    }
    return false;
  };
  // Free places near where it was put, as the camera sees them: in widths across and lines up,
  // each with a little air. A crowd spreads into a small cluster rather than a tower.
  static constexpr float kPlaces[][2] = {{0, 0},  {0, 1},  {-1, 0}, {1, 0},  {-1, 1}, {1, 1}, {0, -1},
                                         {-1, -1}, {1, -1}, {0, 2},  {-1, 2}, {1, 2}};
  const engine::Vec3 put = me.position;
  for (const auto& place : kPlaces) {
    me.position = put + right * (place[0] * width * 1.1f) + up * (place[1] * height * 1.1f);
    if (!covers(me)) break;
  }
  // Every place taken: where it was put.
  if (covers(me)) me.position = put;
  if (me.position != put) Owner().SetWorldPosition(me.position);
  recent_.push_back(me);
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
  Owner().transform.SetLocalScale(engine::Vec3::One() * (engine::Motion::Scale(displayAnim.Evaluate(t_)) * finalScale));
  Owner().transform.SetLocalPosition(Owner().transform.LocalPosition() + velocity * dt);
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
