/*
 * Lays out interface rectangles, finds what lies under a point, and turns pointer and typed input
 * into widget changes. Layout is worked out on demand: ComputeRect() climbs from an object to its
 * canvas, and the hit test and the slider drag call it afresh. Canvas units run up from the bottom
 * left and screen points down from the top left; ScreenToCanvas() and CanvasToScreen() cross
 * between them. UiEventSystem::Update() keeps the pressed object in pressedObject_ from pointer
 * down to release. The value setters that notify do so on an actual change, so a handler that sets
 * the same value again does not loop.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screen) const {
  // A screen without size would send zero or a negative number into the logarithms.
  if (screen.x <= 0 || screen.y <= 0) return 1;
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  // Blending logarithms makes the ratios average by multiplication: ratios 4 and 1 at a match of
  // 0.5 give logs 2 and 0, so a factor of 2, where a plain average would give 2.5.
  return std::pow(2.0f, Lerp(lw, lh, matchWidthOrHeight));
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen, Vec2 screenSize) const {
  const float s = ScaleFactor(screenSize);
  // With a scale of 2 and a screen 800 high, screen y 100 becomes (800 - 100) / 2 = 350;
  // CanvasToScreen() takes 350 back to 100.
  return {screen.x / s, (screenSize.y - screen.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas, Vec2 screenSize) const {
  const float s = ScaleFactor(screenSize);
  return {canvas.x * s, screenSize.y - canvas.y * s};
}

void UiRect::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // The arguments are margins from the parent's edges. Left 10 and right 30 in a parent 200 wide
  // give a size delta of -40 and an offset of -10: 160 wide, centred at 90, so from 10 to 170.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
}

void UiRect::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
  // Equal anchors span nothing of the parent, so sizeDelta is the whole size.
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
}

bool Button::IsInteractableInHierarchy() const {
  return interactable && IsActiveAndEnabled() && Ui::GroupsInteractable(Owner());
}

bool Button::Click() {
  // Checked at the moment of the click, so a button disabled between press and release does not
  // fire.
  if (!IsInteractableInHierarchy()) return false;
  onClick.Invoke();
  return true;
}

void Slider::SetValueWithoutNotify(float v) {
  // Needs minValue <= maxValue; std::clamp is undefined otherwise.
  v = std::clamp(v, minValue, maxValue);
  if (wholeNumbers) v = std::round(v);
  value_ = v;
}

void Slider::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  // Compares the stored values, after clamping and rounding: with whole numbers, a drag from 3.1
  // to 3.4 stays at 3 and raises nothing.
  if (value_ != before) onValueChanged.Raise(value_);
}

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  onValueChanged.Raise(on);
}

void Dropdown::SetValue(int v) {
  // Without options the upper bound below would be -1, under the lower bound 0, which std::clamp
  // does not allow.
  if (options.empty()) return;
  v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Raise(v);
}

void InputField::Update() {
  if (!focused) return;
  Input& in = GetInput();
  bool changed = false;
  for (char ch : in.TextTyped()) {
    // A limit of 0 or less means no limit. Characters past the limit are dropped, not kept for
    // later.
    if (characterLimit > 0 && static_cast<int>(text.size()) >= characterLimit) break;
    text += ch;
    changed = true;
  }
  if (in.GetKeyDown(Key::Backspace) && !text.empty()) {
    text.pop_back();
    changed = true;
  }
  // Raised once per update, however many characters came in, and ahead of onEndEdit when Enter
  // arrives in the same frame.
  if (changed) onValueChanged.Raise(text);
  if (in.GetKeyDown(Key::Enter)) {
    focused = false;
    onEndEdit.Raise(text);
  }
}

// ---------------------------------------------------------------------------------------------

Canvas* Ui::CanvasOf(const SceneObject& object) { return object.GetComponentInParent<Canvas>(); }

// Multiplies the scales up to the canvas and stops there, so the canvas's own ScaleFactor() is not
// part of the result. An object without a UiRect counts as 1.
float Ui::ScaleOf(const SceneObject& object) {
  float s = 1;
  for (const SceneObject* o = &object; o && !o->GetComponent<Canvas>(); o = o->Parent())
    if (const UiRect* r = o->GetComponent<UiRect>()) s *= r->scale;
  return s;
}

namespace {

// The object's rect and the product of the scales from it up to its canvas (`scale`).
std::optional<Rect> RectAndScale(const SceneObject& object, Vec2 screenSize, float& scale) {
  scale = 1;
  if (Canvas* c = object.GetComponent<Canvas>()) {
    // The recursion ends here: the canvas is the origin, and rects below it are in its units.
    const Vec2 size = c->CanvasSize(screenSize);
    return Rect{0, 0, size.x, size.y};
  }
  const SceneObject* parent = object.Parent();
  if (!parent) return std::nullopt;
  // Under a scaled parent, fixed sizes and offsets scale with it as the anchored shares do.
  float k = 1;
  const auto parentRect = RectAndScale(*parent, screenSize, k);
  if (!parentRect) return std::nullopt;
  const UiRect* r = object.GetComponent<UiRect>();
  scale = k;
  // An object without a UiRect fills its parent's rect and passes the parent's scale on.
  if (!r) return parentRect;
  scale = k * r->scale;
  const Rect& p = *parentRect;
  const float minX = p.x + r->anchorMin.x * p.width, minY = p.y + r->anchorMin.y * p.height;
  // A share of the parent plus a fixed part: anchors 0.25 and 0.75 in a parent 200 wide, with a
  // size delta of 10 and k = 0.5, give 100 + 5 = 105. The object's own scale is not in it yet.
  const float w = (r->anchorMax.x - r->anchorMin.x) * p.width + r->sizeDelta.x * k;
  const float h = (r->anchorMax.y - r->anchorMin.y) * p.height + r->sizeDelta.y * k;
  // The anchored position places the pivot relative to the anchors' reference point.
  const float refX = minX + (r->anchorMax.x - r->anchorMin.x) * p.width * r->pivot.x;
  const float refY = minY + (r->anchorMax.y - r->anchorMin.y) * p.height * r->pivot.y;
  const float pivotX = refX + r->anchoredPosition.x * k, pivotY = refY + r->anchoredPosition.y * k;
  const float s = r->scale;
  // The object's own scale grows the rect around its pivot: pivot at 100, w = 40, s = 2 and
  // pivot.x = 0.5 give 60 to 140, with 100 still in the middle.
  return Rect{pivotX - w * s * r->pivot.x, pivotY - h * s * r->pivot.y, w * s, h * s};
}

}  // namespace

std::optional<Rect> Ui::ComputeRect(const SceneObject& object, Vec2 screenSize) {
  float scale = 1;
  return RectAndScale(object, screenSize, scale);
}

// Alphas multiply up to the root: a group at 0.5 inside another at 0.5 shows at 0.25.
float Ui::GroupAlpha(const SceneObject& object) {
  float a = 1;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* g = o->GetComponent<DisplayGroup>()) a *= g->alpha;
  }
  return a;
}

bool Ui::GroupsInteractable(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* g = o->GetComponent<DisplayGroup>(); g && !g->interactable) return false;
  }
  return true;
}

bool Ui::GroupsBlockRaycasts(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* g = o->GetComponent<DisplayGroup>(); g && !g->blocksRaycasts) return false;
  }
  return true;
}

namespace {
bool TakesPointer(const SceneObject& o) {
  if (auto* img = o.GetComponent<Image>(); img && img->raycastTarget && img->IsActiveAndEnabled()) return true;
  // Controls count even when they are not interactable, so a disabled button still covers what
  // lies under it.
  return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Toggle>() ||
         o.GetComponent<InputField>();
}
}  // namespace

namespace {
struct HitSearch {
  Vec2 point;  // canvas units of the canvas being walked
  Vec2 screenSize;
  int sortOrder = 0;
  SceneObject* hit = nullptr;
  int bestOrder = 0;

  // Draw order: the last hit is the one drawn on top.
  void Walk(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    // Drops the whole branch, children included, in line with GroupsBlockRaycasts().
    if (auto* g = o.GetComponent<DisplayGroup>(); g && !g->blocksRaycasts) return;
    if (TakesPointer(o)) {
      // On equal sort orders the later hit wins, so a child beats its parent. A canvas of order 0
      // walked after one of order 10 does not replace its hit.
      if (auto r = Ui::ComputeRect(o, screenSize); r && r->Contains(point) && (!hit || sortOrder >= bestOrder)) {
        hit = &o;
        bestOrder = sortOrder;
      }
    }
    // Children are tried even when the point misses their parent, so a part that sticks out can
    // still be hit.
    for (std::size_t c = 0; c < o.ChildCount(); ++c) Walk(*o.Child(c));
  }
};
}  // namespace

SceneObject* Ui::HitTest(Scene& scene, Vec2 screenPoint, Vec2 screenSize) {
  HitSearch search;
  search.screenSize = screenSize;
  // Canvases are roots of their own trees; the site's thousands of blocks are never walked.
  for (std::size_t i = 0; i < scene.RootCount(); ++i) {
    SceneObject* root = scene.Root(i);
    Canvas* canvas = root->GetComponent<Canvas>();
    if (!canvas || !root->ActiveInHierarchy()) continue;
    // Converted per canvas because each has its own scale factor; the best hit so far carries over
    // between canvases.
    search.point = canvas->ScreenToCanvas(screenPoint, screenSize);
    search.sortOrder = canvas->sortOrder;
    search.Walk(*root);
  }
  return search.hit;
}

bool Ui::IsPointerOverUi(Scene& scene, Vec2 screenPoint, Vec2 screenSize) {
  return HitTest(scene, screenPoint, screenSize) != nullptr;
}

void UiEventSystem::Update() {
  Input& in = GetInput();
  // Only pointer activity needs to know what lies under the pointer.
  if (!in.PointerDown() && !in.PointerHeld() && !in.PointerUp()) {
    overUi_ = false;
    return;
  }
  const Vec2 screen = in.ScreenSize();
  SceneObject* over = Ui::HitTest(GetScene(), in.PointerPosition(), screen);
  overUi_ = over != nullptr;
  auto widgetObject = [](SceneObject* o) -> SceneObject* {
    // A press on a button's label or icon belongs to the button.
    for (; o; o = o->Parent()) {
      if (o->GetComponent<Button>() || o->GetComponent<Slider>() || o->GetComponent<Toggle>() ||
          o->GetComponent<InputField>())
        return o;
    }
    return nullptr;
  };
  if (in.PointerDown()) {
    SceneObject* target = widgetObject(over);
    // Remembered even when the control is disabled; whether it may act is tested again at use.
    pressedObject_ = target;
    if (target) {
      if (auto* b = target->GetComponent<Button>(); b && b->IsInteractableInHierarchy()) b->pressed = true;
    }
    // Focus follows taps: a tap elsewhere ends editing.
    for (InputField* f : GetScene().FindAllObjectsOfType<InputField>()) {
      const bool now = target && &f->Owner() == target;
      // A tap on the field already being edited changes nothing, so its onEndEdit is not raised.
      if (f->focused && !now) {
        f->focused = false;
        f->onEndEdit.Raise(f->text);
      }
      if (now) f->focused = true;
    }
  }
  // Read after the pointer-down step, so a press and release seen in one update still make a
  // click.
  SceneObject* pressed = pressedObject_.Get();
  if (pressed && in.PointerHeld()) {
    // The drag does not ask what is under the pointer, so it goes on when the pointer slides off
    // the slider.
    if (auto* s = pressed->GetComponent<Slider>(); s && s->interactable && Ui::GroupsInteractable(*pressed)) {
      if (auto r = Ui::ComputeRect(*pressed, screen); r && r->width > 0) {
        Canvas* canvas = Ui::CanvasOf(*pressed);
        const Vec2 p = canvas->ScreenToCanvas(in.PointerPosition(), screen);
        // For a range of 0 to 10 and a rect at x = 100, 200 wide, a pointer at 150 gives 0.25 and
        // so 2.5; left of 100 it stays at 0.
        s->SetValue(s->minValue + Clamp01((p.x - r->x) / r->width) * (s->maxValue - s->minValue));
      }
    }
  }
  if (in.PointerUp()) {
    if (pressed) {
      if (auto* b = pressed->GetComponent<Button>()) {
        // Cleared wherever the release happens, while the click below needs it to be over the same
        // control.
        b->pressed = false;
        if (widgetObject(over) == pressed) b->Click();
      }
      if (auto* t = pressed->GetComponent<Toggle>();
          t && t->interactable && widgetObject(over) == pressed && Ui::GroupsInteractable(*pressed))
        t->SetIsOn(!t->IsOn());
    }
    pressedObject_.Reset();
  }
}

double LineChart::Top() const {
  // A positive maxValue fixes the scale; otherwise the largest value does. The fallback of 1 keeps
  // PointAt() from dividing by zero when there are no positive values.
  if (maxValue > 0) return maxValue;
  double top = 0;
  for (double v : values) top = std::max(top, v);
  return top > 0 ? top : 1;
}

Vec2 LineChart::PointAt(std::size_t i) const {
  const double top = Top();
  // Values are held to 0..top, so 80 on a chart with a top of 50 is drawn at 1. An index past the
  // end counts as 0.
  const double v = i < values.size() ? std::clamp(values[i], 0.0, top) : 0;
  // The first point is at 0 and the last at 1: index 1 of five values gives 0.25. A single value
  // sits at 0, avoiding a division by zero.
  const float x = values.size() > 1 ? static_cast<float>(i) / static_cast<float>(values.size() - 1) : 0;
  return {x, static_cast<float>(v / top)};
}

}  // namespace engine
