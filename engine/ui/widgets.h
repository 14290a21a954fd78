// UI widgets as data. A Canvas roots a tree of objects with UiRect layouts; widgets on those
// objects hold state that tests read and the renderer draws. Canvas units match the reference
// resolution (540 x 960 portrait) scaled to the screen; rects are in canvas units, origin at the
// bottom left, y up. Screen points (pixels, origin top left) convert at the edges.
//
// Canvases sit on root objects. Draw order is scene order (a parent under its children); hit
// tests go the other way, so the widget drawn on top is the one a tap reaches.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class SceneObject;
class Scene;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  [[nodiscard]] bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  [[nodiscard]] Vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

class Canvas : public Component {
 public:
  Vec2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height, between: blend (log)
  int sortOrder = 0;

  [[nodiscard]] float ScaleFactor(Vec2 screen) const;
  [[nodiscard]] Vec2 CanvasSize(Vec2 screen) const { return screen / ScaleFactor(screen); }
  [[nodiscard]] Vec2 ScreenToCanvas(Vec2 screen, Vec2 screenSize) const;
  [[nodiscard]] Vec2 CanvasToScreen(Vec2 canvas, Vec2 screenSize) const;
};

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  // Drawn scaled about the pivot, with everything under it (a pop, a grow-in); 1 as laid out.
  float scale = 1;

  // Fills the parent with the given insets (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Fixed size at an anchor point of the parent.
  void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = {0.5f, 0.5f});
};

enum class TextAlign { Left, Center, Right };

class Label : public Component {
 public:
  std::string text;
  float fontSize = 28;  // canvas units
  Colour colour = Colour::White;
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // Rich text: `<sprite index=N>` draws icon N inline (0 gold, 1 gem, 2...), `<b>`, `<color=#..>`.
  bool rich = false;
  // The player's text size: every label is drawn at fontSize times this (1: as laid out), and
  // shrunk back as far as its box needs.
  static inline float textScale = 1;
  [[nodiscard]] float DrawnSize() const { return fontSize * textScale; }
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

// A small picture of coloured pixels (a building's icon), rows from the top.
struct PixelPicture {
  int width = 0, height = 0;
  std::vector<Colour> pixels;  // width x height, row by row from the top row
  [[nodiscard]] const Colour& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class Image : public Component {
 public:
  std::string sprite;  // a named shape or icon ("panel", "round", "coin", "gem", ...); empty = plain
  Colour colour = Colour::White;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  bool raycastTarget = true;
  // Drawn instead of the sprite when set, fitted into the rect and tinted by `colour` (black
  // makes a silhouette of it).
  std::shared_ptr<const PixelPicture> picture;
  // The colour-blind palette's second cue for bars: every filled image (a fill method other
  // than None) is drawn with stripes across its fill and a marker at the fill's edge.
  static inline bool patternedFills = false;
  [[nodiscard]] bool Patterned() const { return patternedFills && fillMethod != FillMethod::None; }
};

// A figure of the site drawn in the interface, filling its rect: the named figure ("builder",
// feet at the rect's bottom, one unit tall in a view a little taller than it) in its colour with
// its tool, turned `yaw` degrees about its upright axis and multiplied by `tint`. The desktop
// renderer draws it with the site's own figure mesh; without one nothing is drawn.
class UiModel : public Component {
 public:
  std::string mesh = "builder";
  Colour colour = Colour::White;      // the figure's own paint (a builder's shirt)
  Colour toolColour = Colour::White;
  int tool = 1;  // what it holds: 0 nothing, 1 a hammer, 2 a shovel
  float yaw = 0;
  Colour tint = Colour::White;  // every part multiplied by it (near black: a silhouette)
};

// A line chart filling its rect: a left axis and a bottom axis inside margins that hold their
// labels, and `values` joined by a line from the left edge of the plot to its right edge, spread
// evenly. The y axis runs from 0 to Top(); `yLabels` are written up the left axis and `xLabels`
// along the bottom, each list spread evenly from its first end to its last; the titles stand
// above the plot (y) and under the x labels. The game writes the labels (it knows its number
// forms); the renderer draws the rest.
class LineChart : public Component {
 public:
  std::vector<double> values;
  double maxValue = 0;  // the top of the y axis; 0: the largest value
  std::vector<std::string> xLabels, yLabels;
  std::string xTitle, yTitle;
  Colour lineColour{0.98f, 0.76f, 0.2f, 1};
  Colour axisColour{0.75f, 0.78f, 0.85f, 1};
  Colour textColour{0.85f, 0.87f, 0.92f, 1};
  float labelSize = 15;      // canvas units
  float lineWidth = 3;       // canvas units
  float leftMargin = 56, bottomMargin = 42, topMargin = 24, rightMargin = 14;

  // The top of the y axis: maxValue, or the largest value (1 when there is none above 0).
  [[nodiscard]] double Top() const;
  // Where value `i` is drawn, as fractions (0..1) of the plot inside the margins, from its
  // bottom left. A single value stands at the left.
  [[nodiscard]] Vec2 PointAt(std::size_t i) const;
};

class Button : public Component {
 public:
  bool interactable = true;
  ActionList onClick;
  Colour normalColour = Colour::White;
  Colour pressedColour{0.78f, 0.78f, 0.78f, 1};
  Colour disabledColour{0.6f, 0.6f, 0.6f, 0.6f};
  bool pressed = false;  // held down by the pointer (set by the event system)

  // Clicks when the button is active, interactable and not inside a non-interactable group.
  // Returns whether it clicked.
  bool Click();
  [[nodiscard]] bool IsInteractableInHierarchy() const;
};

class DisplayGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Event<float> onValueChanged;
  [[nodiscard]] float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  [[nodiscard]] float Normalized() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

 private:
  float value_ = 0;
};

class Toggle : public Component {
 public:
  bool interactable = true;
  Event<bool> onValueChanged;
  [[nodiscard]] bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);

 private:
  bool isOn_ = false;
};

class Dropdown : public Component {
 public:
  std::vector<std::string> options;
  Event<int> onValueChanged;
  [[nodiscard]] int Value() const { return value_; }
  void SetValue(int v);

 private:
  int value_ = 0;
};

class InputField : public Component {
 public:
  InputField() { WantsUpdate(); }
  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // 0: none
  bool focused = false;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

 protected:
  void Update() override;
};

class ScrollView : public Component {
 public:
  Ref<SceneObject> content;
  bool horizontal = false, vertical = true;
  Vec2 normalizedPosition{0, 1};
};

// Layout and hit tests over the canvases of a scene.
class Ui {
 public:
  // The object's rect in canvas units, or nullopt when it is not under a canvas.
  [[nodiscard]] static std::optional<Rect> ComputeRect(const SceneObject& object, Vec2 screenSize);
  [[nodiscard]] static Canvas* CanvasOf(const SceneObject& object);
  // Product of the UiRect scales from the object up to its canvas (what its text sizes and
  // corners follow).
  [[nodiscard]] static float ScaleOf(const SceneObject& object);
  // Product of the alphas of the display groups from the object up.
  [[nodiscard]] static float GroupAlpha(const SceneObject& object);
  [[nodiscard]] static bool GroupsInteractable(const SceneObject& object);
  [[nodiscard]] static bool GroupsBlockRaycasts(const SceneObject& object);
  // The topmost active widget object under a screen point that takes pointer input (a raycast
  // target image, a button, a slider, a toggle, an input field), or nullptr.
  [[nodiscard]] static SceneObject* HitTest(Scene& scene, Vec2 screenPoint, Vec2 screenSize);
  // "Is this point over an interface element": true when HitTest finds something.
  [[nodiscard]] static bool IsPointerOverUi(Scene& scene, Vec2 screenPoint, Vec2 screenSize);
};

// Turns pointer input into widget presses and clicks. One per scene, on the canvas object.
class UiEventSystem : public Component {
 public:
  UiEventSystem() { WantsUpdate(); }
  // The pointer is over an interface element this frame (world taps should be ignored).
  [[nodiscard]] bool PointerOverUi() const { return overUi_; }

 protected:
  void Update() override;

 private:
  Ref<SceneObject> pressedObject_;
  bool overUi_ = false;
};

}  // namespace engine
