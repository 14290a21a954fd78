#include "common/scene_fixture.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

class UiTest : public testing_support::SceneTest {
 protected:
  SceneObject* canvas = nullptr;
  void SetUp() override {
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
  void Tap(Vec2 screen) {
    runtime.input.QueuePointerButton(screen, true);
    Frames(1);
    runtime.input.QueuePointerButton(screen, false);
    Frames(1);
  }
};

TEST_F(UiTest, RectsFollowAnchorsPivotsAndStretch) {
  SceneObject& top = Widget(*canvas, "Top", {0.5f, 1}, {0, -50}, {200, 100});
  auto r = Ui::ComputeRect(top, {540, 960});
  ASSERT_TRUE(r);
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
  over.AddComponent<DisplayGroup>().blocksRaycasts = false;
  Tap({270, 480});
  EXPECT_EQ(underClicks, 1) << "a group that lets taps through exposes what is under it";
  EXPECT_FALSE(Ui::IsPointerOverUi(scene(), {5, 5}, {540, 960}));
}

}  // namespace
