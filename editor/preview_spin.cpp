/*
 * Turns the editor's object by the pointer's movement since the last frame while the button is
 * held; the editor's mode events switch it on and off.
 */
#include "editor/preview_spin.h"

#include "editor/building_editor.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

void PreviewSpin::Awake() {
  if (!editor) editor = engine::Ref<BuildingEditor>(Owner().GetComponent<BuildingEditor>());
  if (BuildingEditor* e = editor.Get()) {
    Subscribe(e->OnModeUpdated, [this](BuildingEditor::Mode mode) { SetEnabled(mode == BuildingEditor::Mode::Preview); });
  }
  SetEnabled(false);
}

// Starts from where the pointer is now, so movement made while this was off does not turn the
// building.
void PreviewSpin::OnEnable() { previousPosition = GetInput().PointerPosition(); }

void PreviewSpin::OnDisable() {
  if (Owner().DestroyPending()) return;
  Owner().transform.SetLocalYaw(0);
  engine::MarkRenderersChanged(Owner());
}

void PreviewSpin::Update() {
  const engine::Input& in = GetInput();
  const engine::Vec2 now = in.PointerPosition();
  if (in.PointerHeld()) {
    engine::Transform& t = Owner().transform;
    // A drag from x = 100 to x = 60 adds 40 * 0.25 = 10 degrees.
    t.SetLocalYaw(t.LocalEulerAngles().y + (previousPosition.x - now.x) * kDegreesPerPixel);
    engine::MarkRenderersChanged(Owner());
  }
  previousPosition = now;
}

}  // namespace cobbleton
