// Taps and drags on the site.
#include "bonus/touch_manager.h"
#include "common/managers_fixture.h"
#include "economy/time_booster.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"

namespace {

// Gives each test a bare site object and a touch manager wired to the shared time booster. SetUp
// spends the first touch and lets its boost run out, so a time scale of 2 in a test can only come
// from that test's own touch.
class TouchTest : public testing_support::ManagersTest {
 protected:
  void SetUp() override {
    ManagersTest::SetUp();
    root = &scene().CreateObject("Site");
    touch = &scene().CreateObject("Touch").AddComponent<cobbleton::TouchManager>();
    touch->timeBoost = engine::Ref<cobbleton::TimeBooster>(timeBooster);
    touch->siteRoot = engine::Ref<engine::SceneObject>(root);
    Press({100, 500});  // the first touch is always taken for a drag; past it
    Frames(1);
    Release({100, 500});
    Seconds(2);  // its boost over
  }
  void Press(engine::Vec2 p) {
    // The move goes in before the button, so the press is already at p when the frame handles
    // both.
    runtime.input.QueuePointerMove(p);
    runtime.input.QueuePointerButton(p, true);
    Frames(1);
  }
  void MoveTo(engine::Vec2 p) {
    runtime.input.QueuePointerMove(p);
    Frames(1);
  }
  // Moves nothing: a drag has to reach its end through MoveTo first, and p should be that same
  // point.
  void Release(engine::Vec2 p) {
    runtime.input.QueuePointerButton(p, false);
    Frames(1);
  }
  engine::SceneObject* root = nullptr;
  cobbleton::TouchManager* touch = nullptr;
};

TEST_F(TouchTest, AShortTouchOnTheSiteIsATapThatSpeedsTheGameUp) {
  const float turn = root->transform.LocalEulerAngles().y;
  Press({200, 500});
  Release({200, 500});
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 2);
  EXPECT_FLOAT_EQ(root->transform.LocalEulerAngles().y, turn);
}

TEST_F(TouchTest, AFastLongMoveTurnsTheSiteAndStillCountsAsATap) {
  const float turn = root->transform.LocalEulerAngles().y;
  Press({200, 500});
  MoveTo({240, 500});  // 40 pixels in one frame
  Release({240, 500});
  // A quarter of a degree a pixel, against the move: 40 pixels to the right take 10 degrees off
  // the yaw.
  EXPECT_FLOAT_EQ(root->transform.LocalEulerAngles().y, turn - 10);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 2);
}

TEST_F(TouchTest, ASlowHeldTouchIsADragAndNoTap) {
  const float turn = root->transform.LocalEulerAngles().y;
  Press({200, 500});
  // The hold is what makes this a drag. The 10 pixels that follow still turn the site, by 2.5
  // degrees, but the release starts no boost.
  Seconds(0.3);
  MoveTo({210, 500});
  Release({210, 500});
  EXPECT_FLOAT_EQ(root->transform.LocalEulerAngles().y, turn - 2.5f);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 1);
}

TEST_F(TouchTest, ATouchOnTheInterfaceIsNoTap) {
  engine::SceneObject& canvas = scene().CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& panel = canvas.CreateChild("Panel");
  // Stretched over its parent, so that the touch at (200, 500) lands on the panel.
  panel.AddComponent<engine::UiRect>().Stretch();
  panel.AddComponent<engine::Image>();
  Press({200, 500});
  Release({200, 500});
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 1);
}

}  // namespace
