// The keyboard's focus: Tab visits the pressable controls in reading order whatever order they
// were made in, keeps to a window drawn over the rest, skips what cannot be pressed, wraps both
// ways; Enter and Space press, a text field takes the typing, and a tap lets go.
#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

class FocusTest : public testing_support::SceneTest {
 protected:
  SceneObject* canvas = nullptr;
  std::vector<std::string> pressed;

  void SetUp() override {
    runtime.input.SetScreenSize({540, 960});
    canvas = &scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UiEventSystem>();
    canvas->AddComponent<KeyboardFocus>();
    Frames(1);
  }
  void TearDown() override { Focus().ClearFocus(); }
  KeyboardFocus& Focus() { return *canvas->GetComponent<KeyboardFocus>(); }

  // A button at (x, y) from the canvas's top left, in canvas units.
  Button& ButtonAt(SceneObject& parent, const char* name, float x, float y, Vec2 size = {80, 40}) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<UiRect>().Place({0, 1}, {x, -y}, size, {0, 1});
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    const std::string label = name;
    b.onClick.AddListener([this, label] { pressed.push_back(label); });
    return b;
  }
  void Key(Key k, bool shift = false) {
    if (shift) runtime.input.QueueKey(Key::Shift, true);
    runtime.input.QueueKey(k, true);
    Frames(1);
    runtime.input.QueueKey(k, false);
    if (shift) runtime.input.QueueKey(Key::Shift, false);
    Frames(1);
  }
  std::string FocusedName() {
    SceneObject* f = KeyboardFocus::Focused();
    return f ? f->Name() : "";
  }
  // The names Tab visits from nothing focused until it comes back round.
  std::vector<std::string> TabRound(bool shift = false) {
    Focus().ClearFocus();
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
      Key(Key::Tab, shift);
      if (!seen.empty() && FocusedName() == seen.front()) break;
      seen.push_back(FocusedName());
    }
    return seen;
  }
  static std::vector<std::string> Names(const std::vector<SceneObject*>& order) {
    std::vector<std::string> names;
    for (const SceneObject* o : order) names.push_back(o->Name());
    return names;
  }
};

TEST_F(FocusTest, TabVisitsTheControlsInReadingOrderAndShiftTabGoesBack) {
  // Made out of order: a row of three at the top (of slightly different heights), one under it,
  // two at the bottom.
  ButtonAt(*canvas, "BottomRight", 400, 880);
  ButtonAt(*canvas, "TopMiddle", 200, 12, {80, 52});
  ButtonAt(*canvas, "Middle", 20, 400);
  ButtonAt(*canvas, "TopLeft", 20, 10);
  ButtonAt(*canvas, "BottomLeft", 20, 880);
  ButtonAt(*canvas, "TopRight", 400, 8);
  const std::vector<std::string> reading{"TopLeft", "TopMiddle", "TopRight", "Middle", "BottomLeft", "BottomRight"};
  EXPECT_EQ(Names(KeyboardFocus::FocusOrder(scene(), {540, 960})), reading);
  EXPECT_EQ(TabRound(), reading);
  const std::vector<std::string> backwards(reading.rbegin(), reading.rend());
  EXPECT_EQ(TabRound(true), backwards);
}

TEST_F(FocusTest, AWindowOverTheRestKeepsTheFocusAndWhatCannotBePressedIsSkipped) {
  ButtonAt(*canvas, "HudOne", 20, 10);
  ButtonAt(*canvas, "HudTwo", 400, 10);
  ButtonAt(*canvas, "HudLocked", 200, 10).interactable = false;
  SceneObject& hidden = canvas->CreateChild("HiddenPanel");
  hidden.AddComponent<UiRect>().Stretch();
  ButtonAt(hidden, "HiddenButton", 20, 500);
  hidden.SetActive(false);
  EXPECT_EQ(TabRound(), (std::vector<std::string>{"HudOne", "HudTwo"}));

  // A window: a dim over the whole screen that takes the taps, and its own controls.
  SceneObject& window = canvas->CreateChild("Window");
  window.AddComponent<UiRect>().Stretch();
  SceneObject& dim = window.CreateChild("Dim");
  dim.AddComponent<UiRect>().Stretch();
  dim.AddComponent<Image>();
  ButtonAt(window, "Close", 400, 300);
  ButtonAt(window, "Choice", 100, 500);
  SceneObject& field = window.CreateChild("Field");
  field.AddComponent<UiRect>().Place({0, 1}, {100, -600}, {200, 40}, {0, 1});
  field.AddComponent<InputField>();
  Key(Key::Tab);
  EXPECT_EQ(FocusedName(), "Close") << "the HUD's focus let go under the window";
  EXPECT_EQ(TabRound(), (std::vector<std::string>{"Close", "Choice", "Field"}));

  window.SetActive(false);
  Frames(1);
  EXPECT_EQ(KeyboardFocus::Focused(), nullptr) << "a focus in a closed window lets go";
  EXPECT_EQ(TabRound(), (std::vector<std::string>{"HudOne", "HudTwo"}));
}

TEST_F(FocusTest, AControlOfAListPagedAwayFromItIsNotVisited) {
  SceneObject& viewport = canvas->CreateChild("Viewport");
  viewport.AddComponent<UiRect>().Place({0, 1}, {0, -100}, {540, 200}, {0, 1});
  auto& scroll = viewport.AddComponent<ScrollView>();
  SceneObject& content = viewport.CreateChild("Content");
  content.AddComponent<UiRect>().Stretch();
  scroll.content = &content;
  ButtonAt(content, "ShownPage", 20, 50);
  ButtonAt(content, "NextPage", 560, 50);  // the page to the right, outside the viewport
  EXPECT_EQ(Names(KeyboardFocus::FocusOrder(scene(), {540, 960})), std::vector<std::string>{"ShownPage"});
  content.GetComponent<UiRect>()->anchoredPosition.x = -540;  // paged on
  EXPECT_EQ(Names(KeyboardFocus::FocusOrder(scene(), {540, 960})), std::vector<std::string>{"NextPage"});
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedControlAndATapLetsGo) {
  ButtonAt(*canvas, "First", 20, 10);
  ButtonAt(*canvas, "Second", 400, 10);
  Key(Key::Enter);
  EXPECT_TRUE(pressed.empty()) << "nothing is focused before the first Tab";
  Key(Key::Tab);
  Key(Key::Enter);
  Key(Key::Tab);
  Key(Key::Space);
  EXPECT_EQ(pressed, (std::vector<std::string>{"First", "Second"}));

  runtime.input.QueuePointerButton({270, 600}, true);
  Frames(1);
  runtime.input.QueuePointerButton({270, 600}, false);
  Frames(1);
  EXPECT_EQ(KeyboardFocus::Focused(), nullptr);
  Key(Key::Enter);
  EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(FocusTest, AFocusedTextFieldTakesTheTypingAndEndsItsEditWhenTheFocusMovesOn) {
  SceneObject& o = canvas->CreateChild("Field");
  o.AddComponent<UiRect>().Place({0, 1}, {20, -10}, {200, 40}, {0, 1});
  auto& field = o.AddComponent<InputField>();
  std::vector<std::string> ended;
  field.onEndEdit.Add([&](const std::string& text) { ended.push_back(text); });
  ButtonAt(*canvas, "After", 20, 100);
  Key(Key::Tab);
  EXPECT_TRUE(field.focused);
  runtime.input.QueueText("ab c");
  Key(Key::Space);
  EXPECT_EQ(field.text, "ab c");
  EXPECT_TRUE(pressed.empty()) << "Space typed into the field pressed nothing";
  Key(Key::Tab);
  EXPECT_FALSE(field.focused);
  EXPECT_EQ(ended, std::vector<std::string>{"ab c"});
  EXPECT_EQ(FocusedName(), "After");
}

}  // namespace
