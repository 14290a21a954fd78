/*
 * Moves a keyboard focus through the controls on the canvases and passes key presses to the
 * focused one. MoveFocus() builds the order anew through FocusOrder(), which collects controls
 * from the active canvas trees, keeps those that are Pressable() and Reachable(), and sorts them
 * into rows. SetFocus() is where focused_ is assigned, and it starts and ends a text field's
 * editing along with it. Update() works in a set order: pointer, stale focus, Tab, then Enter or
 * Space.
 */
#include "engine/ui/focus.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// Sliders are left out because PressFocused() has no action for one. ControlOf() does count them,
// so a slider lying over a button is seen as a different control.
bool IsControl(const SceneObject& o) {
  return o.GetComponent<Button>() || o.GetComponent<Toggle>() || o.GetComponent<InputField>();
}

// The control a press on `o` belongs to: `o` or the nearest control above it.
const SceneObject* ControlOf(const SceneObject* o) {
  for (; o; o = o->Parent()) {
    if (o->GetComponent<Button>() || o->GetComponent<Slider>() || o->GetComponent<Toggle>() ||
        o->GetComponent<InputField>())
      return o;
  }
  return nullptr;
}

// A control and where it stands on the screen (points, y down).
struct Placed {
  SceneObject* control;
  float left, top, bottom;
};

std::optional<Placed> PlaceOf(SceneObject& o, Vec2 screenSize) {
  const Canvas* canvas = Ui::CanvasOf(o);
  const auto rect = Ui::ComputeRect(o, screenSize);
  if (!canvas || !rect || rect->width <= 0 || rect->height <= 0) return std::nullopt;
  // Canvas y runs up and screen y runs down, so the rect's upper edge, y + height, gives the
  // smaller screen value.
  const Vec2 topLeft = canvas->CanvasToScreen({rect->x, rect->y + rect->height}, screenSize);
  const Vec2 bottomRight = canvas->CanvasToScreen({rect->x + rect->width, rect->y}, screenSize);
  return Placed{&o, topLeft.x, topLeft.y, bottomRight.y};
}

void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
  if (!o.ActiveInHierarchy()) return;
  if (IsControl(o)) out.push_back(&o);
  for (std::size_t c = 0; c < o.ChildCount(); ++c) Collect(*o.Child(c), out);
}

// Rows from the top: a control whose middle lies within the first of a row joins that row;
// each row reads from the left.
std::vector<SceneObject*> ReadingOrder(std::vector<Placed> placed) {
  // Stable, so controls with equal tops keep their order in the hierarchy.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
  std::vector<SceneObject*> order;
  // Each row is measured against its first control. With the first at 0..40, one at 10..50 has its
  // middle at 30 and joins; one at 35..75 has its middle at 55 and starts a new row. Comparing
  // with the last joined instead would let a staircase of controls merge into one row.
  for (std::size_t start = 0; start < placed.size();) {
    std::size_t end = start + 1;
    while (end < placed.size() && (placed[end].top + placed[end].bottom) / 2 <= placed[start].bottom) ++end;
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start), placed.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Placed& a, const Placed& b) { return a.left < b.left; });
    for (std::size_t i = start; i < end; ++i) order.push_back(placed[i].control);
    start = end;
  }
  return order;
}

void EndEditing(SceneObject* control) {
  if (!control) return;
  // A field whose editing has already ended, by Enter or a tap, gets no second onEndEdit.
  if (auto* field = control->GetComponent<InputField>(); field && field->focused) {
    field->focused = false;
    field->onEndEdit.Raise(field->text);
  }
}

}  // namespace

bool KeyboardFocus::Pressable(const SceneObject& o) {
  // Toggle and InputField rely on this group check; Button repeats it in its own test.
  if (!o.ActiveInHierarchy() || !Ui::GroupsInteractable(o)) return false;
  if (const auto* b = o.GetComponent<Button>()) return b->IsInteractableInHierarchy();
  if (const auto* t = o.GetComponent<Toggle>()) return t->interactable && t->IsActiveAndEnabled();
  if (const auto* f = o.GetComponent<InputField>()) return f->IsActiveAndEnabled();
  return false;
}

bool KeyboardFocus::Reachable(Scene& scene, SceneObject& control, Vec2 screenSize) {
  const Canvas* canvas = Ui::CanvasOf(control);
  const auto rect = Ui::ComputeRect(control, screenSize);
  if (!canvas || !rect || rect->width <= 0 || rect->height <= 0) return false;
  // A list scrolled or paged away from it hides it: its middle must be inside every clip.
  for (const SceneObject* up = control.Parent(); up; up = up->Parent()) {
    if (!up->GetComponent<ScrollView>()) continue;
    const auto clip = Ui::ComputeRect(*up, screenSize);
    // Both rects are in canvas units, so they compare directly, whatever the scroll depth.
    if (!clip || !clip->Contains(rect->Center())) return false;
  }
  const Vec2 centre = canvas->CanvasToScreen(rect->Center(), screenSize);
  // Runs the same hit test as a tap. The hit may be a label or icon inside the control, so it is
  // traced up to its control before comparing.
  return ControlOf(Ui::HitTest(scene, centre, screenSize)) == &control;
}

std::vector<SceneObject*> KeyboardFocus::FocusOrder(Scene& scene, Vec2 screenSize) {
  std::vector<SceneObject*> controls;
  // Canvases are roots of their own trees; the site's blocks are never walked.
  for (std::size_t i = 0; i < scene.RootCount(); ++i) {
    SceneObject* root = scene.Root(i);
    if (root->GetComponent<Canvas>()) Collect(*root, controls);
  }
  std::vector<Placed> placed;
  for (SceneObject* o : controls) {
    // Pressable() goes first because it just climbs the parents, while Reachable() walks the
    // canvases for a hit.
    if (!Pressable(*o) || !Reachable(scene, *o, screenSize)) continue;
    if (const auto place = PlaceOf(*o, screenSize)) placed.push_back(*place);
  }
  return ReadingOrder(std::move(placed));
}

void KeyboardFocus::SetFocus(SceneObject* control) {
  SceneObject* before = focused_.Get();
  if (before == control) return;
  // Runs before focused_ changes, so an onEndEdit handler still finds the old control in
  // Focused().
  EndEditing(before);
  focused_ = control;
  if (!control) return;
  if (auto* field = control->GetComponent<InputField>()) field->focused = true;
}

void KeyboardFocus::ClearFocus() { SetFocus(nullptr); }

void KeyboardFocus::MoveFocus(int step) {
  const std::vector<SceneObject*> order = FocusOrder(GetScene(), GetInput().ScreenSize());
  if (order.empty()) {
    ClearFocus();
    return;
  }
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  const auto at = std::find(order.begin(), order.end(), focused_.Get());
  std::ptrdiff_t next = step > 0 ? 0 : n - 1;
  // Adding n keeps the remainder from going negative: from index 0 of 5, a step back gives (0 - 1
  // + 5) % 5 = 4. Just the sign of `step` counts, not its size.
  if (at != order.end()) next = ((at - order.begin()) + (step > 0 ? 1 : -1) + n) % n;
  SetFocus(order[static_cast<std::size_t>(next)]);
}

bool KeyboardFocus::PressFocused() {
  SceneObject* control = focused_.Get();
  if (!control || !Pressable(*control)) return false;
  if (auto* b = control->GetComponent<Button>()) return b->Click();
  if (auto* t = control->GetComponent<Toggle>()) {
    t->SetIsOn(!t->IsOn());
    return true;
  }
  // A text field ends up here: it can hold the focus but has no press.
  return false;
}

void KeyboardFocus::Update() {
  const Input& in = GetInput();
  if (in.PointerDown()) ClearFocus();
  // A focused control that went away (its window closed, another opened over it) lets go.
  if (SceneObject* control = focused_.Get();
      control && (!Pressable(*control) || !Reachable(GetScene(), *control, in.ScreenSize())))
    ClearFocus();
  // Comes after the stale focus is dropped, so a Tab just after a window closes starts from an end
  // of the new order.
  if (in.GetKeyDown(Key::Tab)) MoveFocus(in.GetKey(Key::Shift) ? -1 : 1);
  // Read again because MoveFocus() may have changed it.
  SceneObject* control = focused_.Get();
  // Tests for the component, not its focused flag, so the Enter that ends a field's editing is not
  // also taken as a press.
  const bool typing = control && control->GetComponent<InputField>();
  if (!typing && (in.GetKeyDown(Key::Enter) || in.GetKeyDown(Key::Space))) PressFocused();
}

}  // namespace engine
