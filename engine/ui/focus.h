// Keyboard use of the interface. Tab and Shift+Tab move a focus between the controls a tap could
// press now: buttons, toggles and text fields that are active and interactable, on top where
// they stand (an open window's dim keeps the HUD under it out, so the focus stays in the
// top-most window, or in the HUD when none is open) and not clipped away by a scrolled or paged
// list. They come in reading order: rows from the
// top of the screen, each row from the left. Enter or Space presses the focused control; a
// focused text field takes the typing instead (Enter ends it, as the field does). A tap ends
// the keyboard's focus. The renderer rings the focused control (Focused()).
//
// One per scene, on the canvas object beside the UiEventSystem.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;
class SceneObject;

class KeyboardFocus : public Component {
 public:
  KeyboardFocus() { WantsUpdate(); }

  // The controls the focus visits, in order, for a screen of `screenSize` points.
  [[nodiscard]] static std::vector<SceneObject*> FocusOrder(Scene& scene, Vec2 screenSize);
  // A tap at the middle of `control` reaches it (nothing drawn over it takes the tap).
  [[nodiscard]] static bool Reachable(Scene& scene, SceneObject& control, Vec2 screenSize);
  // An active control that takes presses now.
  [[nodiscard]] static bool Pressable(const SceneObject& control);
  // The focused control, or nullptr: nothing is ringed until Tab is first pressed.
  [[nodiscard]] static SceneObject* Focused() { return focused_.Get(); }

  // The next (step 1) or previous (step -1) control of the focus order, wrapping round; the
  // first (or last) when nothing reachable is focused.
  void MoveFocus(int step);
  // Presses the focused control as a tap would; false when nothing pressable is focused.
  bool PressFocused();
  void ClearFocus();

 protected:
  void Update() override;

 private:
  void SetFocus(SceneObject* control);

  static inline Ref<SceneObject> focused_;
};

}  // namespace engine
