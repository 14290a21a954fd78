/*
 * Tests a countdown component that stays disabled until StartTimer, adds up game time frame by
 * frame, calls its completion action once and disables itself. The fixture counts completions, and
 * each test moves time on with Seconds() and then looks at the count and the enabled flag.
 * Starting again is allowed at any point, even inside the completion action or before the object
 * is active.
 */
#include "services/notifications_initialisation_timer.h"

#include <gtest/gtest.h>

#include "common/scene_fixture.h"
#include "engine/scene/scene_object.h"

using namespace cobbleton::LocalNotifications;

namespace {

class InitialisationTimerTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    timer = &scene().CreateObject("Notifications").AddComponent<LocalNotificationsiOSInitialisationTimer>();
    timer->TimerCompleteAction = [this] { ++completed; };
  }
  LocalNotificationsiOSInitialisationTimer* timer = nullptr;
  int completed = 0;
};

TEST_F(InitialisationTimerTest, IsSwitchedOffUntilStarted) {
  EXPECT_FALSE(timer->Enabled());
  Seconds(5);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(timer->timerValue, 0);
}

TEST_F(InitialisationTimerTest, CompletesOnceAfterItsTargetInGameTimeThenSwitchesOff) {
  runtime.time.timeScale = 2;  // game time: two seconds pass in each real one
  timer->StartTimer(3);
  EXPECT_TRUE(timer->Enabled());
  // At double speed 1.45 real seconds are 2.9 game seconds, just short of 3; the next 0.1 brings
  // it to about 3.1.
  Seconds(1.45);
  EXPECT_EQ(completed, 0);
  Seconds(0.1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(timer->Enabled());
  EXPECT_GE(timer->timerValue, 3);
  Seconds(5);
  EXPECT_EQ(completed, 1);
}

TEST_F(InitialisationTimerTest, StartingAgainCountsFromZeroAndMayHappenInTheCompletionAction) {
  timer->StartTimer(1);
  Seconds(0.5);
  timer->StartTimer(1);  // restarts: the half second already counted is forgotten
  // Without the reset the count would be 1.4 by now and the timer would have fired.
  Seconds(0.9);
  EXPECT_EQ(completed, 0);
  // The timer has to switch itself off before calling the action, or otherwise keep a start made
  // inside it, or the second countdown would be lost.
  timer->TimerCompleteAction = [this] {
    if (++completed == 1) timer->StartTimer(2);
  };
  Seconds(0.2);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(timer->Enabled());
  Seconds(2.1);
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(timer->Enabled());
}

TEST_F(InitialisationTimerTest, StartedBeforeItsObjectWakesItStaysOn) {
  engine::SceneObject& object = scene().CreateObject("Later");
  object.SetActive(false);
  auto& later = object.AddComponent<LocalNotificationsiOSInitialisationTimer>();
  int done = 0;
  later.TimerCompleteAction = [&] { ++done; };
  later.StartTimer(1);
  // Waking the object must not apply the switched-off starting state over a start already made.
  object.SetActive(true);
  EXPECT_TRUE(later.Enabled());
  Seconds(1.1);
  EXPECT_EQ(done, 1);
}

}  // namespace
