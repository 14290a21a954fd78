/*
 * Checks countdown timers, first alone and then as lent out by a handler that keeps spares. A
 * timer built from the default template is started with a length, an icon name and a list of end
 * actions; the tests step time and read the label, the fill and the record of end actions. The
 * handler's tests follow a timer from the spares to running and back, and check that a started one
 * can really be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "frame/timer.h"

using namespace cobbleton;
using engine::SceneObject;

namespace {

TEST(TimeLengthToStringTest, FormatsLengthsAsTheGameShowsThem) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},       {5, "0:05"},          {59.5f, "1:00"},        {754, "12:34"},
      {0.5f, "0:00"},    {1.5f, "0:02"},       {2.5f, "0:02"},         {3599.6f, "60:00"},
      {3600, "01:00:00"}, {3725, "01:02:05"},  {90000, "25:00:00"},    {-3, "0:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Timer::TimeLengthToString(c.seconds), c.text) << c.seconds;
}

class TimerTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    SceneObject& obj = scene().Instantiate(DefaultTimerTemplate());
    timer = obj.GetComponent<Timer>();
    label = obj.Find("Text")->GetComponent<engine::Label>();
    fill = obj.GetComponent<engine::Image>();
    icon = obj.Find("Icon")->GetComponent<engine::Image>();
    // Listens on the timer itself from the outset, yet is expected to run after the list passed to
    // the start.
    timer->OnEnd.AddSceneListener([this] { ran.push_back("OnEnd"); });
  }
  engine::ActionList Ending() {
    engine::ActionList list;
    list.AddListener([this] { ran.push_back("Callback"); });
    return list;
  }
  Timer* timer = nullptr;
  engine::Label* label = nullptr;
  engine::Image* fill = nullptr;
  engine::Image* icon = nullptr;
  std::vector<std::string> ran;
};

TEST_F(TimerTest, AFixedTimerCountsTenRealSecondsThenRunsItsEndActionsOnce) {
  runtime.time.timeScale = 0;  // a countdown ignores the game speed
  timer->StartTimer(10, "gem", Ending());
  EXPECT_EQ(label->text, "0:10");
  EXPECT_EQ(icon->sprite, "gem");
  EXPECT_TRUE(icon->Enabled());
  Seconds(4);
  // The fill shows the share that is left, 6 of 10 seconds, not the share gone by.
  EXPECT_NEAR(fill->fillAmount, 0.6f, 0.01f);
  EXPECT_EQ(label->text, "0:06");
  // Stops at 9.9 seconds, just short of the end; the next step reaches 10.1.
  Seconds(5.9);
  EXPECT_TRUE(ran.empty());
  Seconds(0.2);
  EXPECT_EQ(label->text, "0:00");
  EXPECT_EQ(ran, (std::vector<std::string>{"Callback", "OnEnd"}));
  EXPECT_FALSE(timer->Running());
  // More time after the end must not run the actions again.
  Seconds(2);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(TimerTest, AddTimeLengthensARunningFixedTimer) {
  timer->StartTimer(10, "", Ending());
  Seconds(2);
  timer->AddTime(5);
  // The end moves from 10 to 15 seconds: this step reaches 14.9 and the next 15.1.
  Seconds(12.9);
  EXPECT_TRUE(ran.empty());
  Seconds(0.2);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(TimerTest, ACountDownTimerKeepsItsRemainingTimeAsProgress) {
  timer->fixedDuration = false;
  timer->StartTimer(30, "", Ending());
  Seconds(10);
  EXPECT_NEAR(timer->GetProgress(), 20, 0.05);
  // Replaces the 20 seconds left, so the end is now 5 seconds away, whatever the starting length
  // was.
  timer->SetProgress(5);
  Seconds(4.9);
  EXPECT_TRUE(ran.empty());
  Seconds(0.2);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(TimerTest, ForceStopEndsARunningTimerAndLeavesAnIdleOneAlone) {
  // No start has come before this, so there is nothing to end and OnEnd must stay silent.
  timer->ForceStop();
  EXPECT_TRUE(ran.empty());
  timer->StartTimer(60, "", Ending());
  Seconds(3);
  timer->ForceStop();
  EXPECT_EQ(ran, (std::vector<std::string>{"Callback", "OnEnd"}));
  // A forced stop runs the end actions but leaves the label at the time last shown, 60 less 3,
  // rather than setting it to 0:00.
  EXPECT_EQ(label->text, "0:57");
  timer->ForceStop();
  EXPECT_EQ(ran.size(), 2u);
}

class TimerHandlerTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    CreateTimerHandler(scene());
    Frames(1);
    handler = TimerHandler::Instance();
    ASSERT_NE(handler, nullptr);
  }
  TimerHandler* handler = nullptr;
};

TEST_F(TimerHandlerTest, ASpareTimerRunsAndComesBackWhenItEnds) {
  EXPECT_EQ(handler->SpareCount(), 3u);
  int ended = 0;
  engine::ActionList end;
  end.AddListener([&] { ++ended; });
  Timer* t = handler->StartTimer(1, "", end);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->Owner().ActiveInHierarchy());
  EXPECT_EQ(handler->SpareCount(), 2u);
  Seconds(1.1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(handler->SpareCount(), 3u);
  // A timer handed back is switched off, so the pointer from the start still points to an object
  // but no longer to a running countdown.
  EXPECT_FALSE(t->Owner().ActiveSelf());
}

TEST_F(TimerHandlerTest, AStartedTimerIsDrawnOnACanvasWithItsTime) {
  Timer* t = handler->StartTimer(65, "", {});
  ASSERT_NE(t, nullptr);
  engine::Label* label = t->remainingTimeText.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "1:05");
  // What the renderer draws: labels under an enabled canvas on an active root object.
  const engine::Canvas* canvas = engine::Ui::CanvasOf(label->Owner());
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Owner().Parent(), nullptr);
  EXPECT_TRUE(canvas->IsActiveAndEnabled());
  EXPECT_TRUE(label->IsActiveAndEnabled());
  const auto rect = engine::Ui::ComputeRect(label->Owner(), {540, 960});
  ASSERT_TRUE(rect.has_value());
  EXPECT_GT(rect->width, 0);
  EXPECT_GT(rect->height, 0);
}

TEST_F(TimerHandlerTest, MoreTimersThanSparesGrowsAndAReusedEndListDoesNotFileTimersTwice) {
  engine::ActionList end;
  std::vector<Timer*> started;
  // The fourth start finds the three spares gone and needs a new timer, which later joins them to
  // make four. All four share one list: a step for handing back a timer, if left in it, would go
  // along with the next start and file the earlier timer again.
  for (int i = 0; i < 4; ++i) started.push_back(handler->StartTimer(1, "", end));
  EXPECT_EQ(handler->SpareCount(), 0u);
  EXPECT_EQ(end.CodeListenerCount(), 0u);  // the caller's list is left as it was
  Seconds(1.1);
  EXPECT_EQ(handler->SpareCount(), 4u);
}

}  // namespace
