/*
 * Checks UI layout and the routing of taps on a 540 x 960 canvas. Ui::ComputeRect turns an
 * object's anchor, offset, insets and inherited scale into a canvas rectangle, given by its lower
 * left corner with y growing upwards. Taps go through the runtime's input queue and reach buttons
 * as frames run. SetUp makes the canvas and its event system, and the tests hang their widgets
 * under it.
 */
#include "common/scene_fixture.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

class UiTest : public testing_support::SceneTest {
 protected:
  SceneObject* canvas = nullptr;
  void SetUp() override {
    // The screen has the same size as the canvas, so taps can be given in canvas coordinates.
    runtime.input.SetScreenSize({540, 960});
    canvas = &scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UiEventSystem>();
  }
  SceneObject& Widget(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<UiRect>().Place(anchor, pos, size);
    return o;
  }
  // Press and release are queued in separate frames at the same spot, so one call makes one
  // complete click.
  void Tap(Vec2 screen) {
    runtime.input.QueuePointerButton(screen, true);
    Frames(1);
    runtime.input.QueuePointerButton(screen, false);
    Frames(1);
  }
};

TEST_F(UiTest, AScaledRectScalesAboutItsPivotWithEverythingUnderIt) {
  // 200 x 100 centred at (270, 910); at half scale 100 x 50 about the same centre.
  SceneObject& top = Widget(*canvas, "Top", {0.5f, 1}, {0, -50}, {200, 100});
  SceneObject& child = Widget(top, "Child", {0, 0}, {40, 20}, {60, 30});
  SceneObject& fill = top.CreateChild("Fill");
  fill.AddComponent<UiRect>().Stretch(10, 10, 10, 10);
  top.GetComponent<UiRect>()->scale = 0.5f;
  const auto r = *Ui::ComputeRect(top, {540, 960});
  // The centre is (540 * 0.5, 960 - 50) = (270, 910). Taking off half of 100 x 50 gives the corner
  // (220, 885).
  EXPECT_FLOAT_EQ(r.x, 220);
  EXPECT_FLOAT_EQ(r.y, 885);
  EXPECT_FLOAT_EQ(r.width, 100);
  EXPECT_FLOAT_EQ(r.height, 50);
  // A fixed child: its size and offset halve with its parent.
  const auto c = *Ui::ComputeRect(child, {540, 960});
  // The child is anchored to the parent's lower left corner at x = 220. Its offset of 40 becomes
  // 20, and half of its halved width is 15.
  EXPECT_FLOAT_EQ(c.x, 220 + 20 - 15);
  EXPECT_FLOAT_EQ(c.width, 30);
  EXPECT_FLOAT_EQ(c.height, 15);
  // A stretched child: its insets halve too.
  const auto f = *Ui::ComputeRect(fill, {540, 960});
  // The insets of 10 become 5, so x is 220 + 5 and the width 100 - 2 * 5.
  EXPECT_FLOAT_EQ(f.x, 225);
  EXPECT_FLOAT_EQ(f.width, 90);
  // The scale was set on the parent alone, so ScaleOf must include what an object inherits.
  EXPECT_FLOAT_EQ(Ui::ScaleOf(fill), 0.5f);
}

TEST_F(UiTest, RectsFollowAnchorsPivotsAndStretch) {
  SceneObject& top = Widget(*canvas, "Top", {0.5f, 1}, {0, -50}, {200, 100});
  auto r = Ui::ComputeRect(top, {540, 960});
  ASSERT_TRUE(r);
  // At full scale the corner is (270 - 100, 910 - 50).
  EXPECT_FLOAT_EQ(r->x, 170);
  EXPECT_FLOAT_EQ(r->y, 860);
  SceneObject& fill = top.CreateChild("Fill");
  fill.AddComponent<UiRect>().Stretch(10, 10, 10, 10);
  auto f = Ui::ComputeRect(fill, {540, 960});
  EXPECT_FLOAT_EQ(f->x, 180);
  EXPECT_FLOAT_EQ(f->width, 180);
  EXPECT_FLOAT_EQ(f->height, 80);
  // A window twice the reference size keeps the same canvas.
  EXPECT_FLOAT_EQ(Ui::ComputeRect(top, {1080, 1920})->x, 170);
}

TEST_F(UiTest, TapClicksTheTopmostInteractableButton) {
  SceneObject& under = Widget(*canvas, "Under", {0.5f, 0.5f}, {0, 0}, {200, 200});
  int underClicks = 0, overClicks = 0;
  under.AddComponent<Button>().onClick.AddListener([&] { ++underClicks; });
  // Both buttons contain the tap point (270, 480). This one is added later under the same parent
  // and so lies on top.
  SceneObject& over = Widget(*canvas, "Over", {0.5f, 0.5f}, {0, 0}, {100, 100});
  Button& overButton = over.AddComponent<Button>();
  overButton.onClick.AddListener([&] { ++overClicks; });
  Frames(1);
  Tap({270, 480});
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  overButton.interactable = false;
  Tap({270, 480});
  EXPECT_EQ(overClicks, 1) << "a disabled button swallows the tap without clicking";
  // Unlike interactable = false, which leaves the button in the way, this takes it out of hit
  // testing.
  over.AddComponent<DisplayGroup>().blocksRaycasts = false;
  Tap({270, 480});
  EXPECT_EQ(underClicks, 1) << "a group that lets taps through exposes what is under it";
  // The remaining widget covers x 170 to 370 and y 380 to 580. The point (5, 5) lies on the bare
  // canvas, which does not count as UI.
  EXPECT_FALSE(Ui::IsPointerOverUi(scene(), {5, 5}, {540, 960}));
}

}  // namespace
