/*
 * Plays a text's scale and height curves from the moment it is switched on. Awake notes the base
 * scale and resting point, OnEnable sets the clock to zero, and Update places the object from
 * these alone.
 */
#include "ui/effects/popup_text.h"

#include "engine/runtime.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"
#include "ui/effects/face_camera.h"

namespace cobbleton {

void PopupText::Awake() {
  startScale = Owner().transform.LocalScale();
  rootPosition = Owner().transform.LocalPosition();
}

// Call this after moving the object, or the next Update puts it back. Mid-bob, the position taken
// includes the current bounce height.
void PopupText::UpdateRootPosition() { rootPosition = Owner().transform.LocalPosition(); }

void PopupText::UpdateText(std::string_view newMessage) {
  // Callers set the message before the first activation, so the texts may not be found yet.
  if (!tMesh) tMesh = Owner().GetComponent<engine::WorldText>();
  if (!text) text = Owner().GetComponent<engine::Label>();
  if (engine::Label* label = text.Get()) label->text.assign(newMessage.data(), newMessage.size());
  if (engine::WorldText* mesh = tMesh.Get()) mesh->text.assign(newMessage.data(), newMessage.size());
}

void PopupText::OnEnable() {
  if (!tMesh) tMesh = Owner().GetComponent<engine::WorldText>();
  if (!text) text = Owner().GetComponent<engine::Label>();
  worldText = static_cast<bool>(tMesh);
  time = 0;
  // Set at once, so that the scale left by the last showing does not linger until Update.
  Owner().transform.SetLocalScale(startScale * engine::Motion::Scale(scaleAnimation.Evaluate(0)));
  ready = true;
}

void PopupText::Update() {
  if (!ready) return;
  if (worldText) {
    if (const CameraFacing* facing = MainCameraFacing(GetScene())) FaceCamera(Owner(), *facing);
  }
  Owner().transform.SetLocalPosition(rootPosition + engine::Vec3{0, engine::Motion::Offset(bounceAnimation.Evaluate(time)), 0});
  Owner().transform.SetLocalScale(startScale * engine::Motion::Scale(scaleAnimation.Evaluate(time)));
  time += GetTime().unscaledDeltaTime;
  // The clock has already advanced: with showTime 2 and frames of 0.5 s, the fifth Update switches
  // the object off, at 2.5.
  if (showForTime && time > showTime) Owner().SetActive(false);
}

}  // namespace cobbleton
