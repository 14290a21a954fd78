/*
 * Checks coroutines started by components: when each kind of wait resumes and what ends a routine
 * early. Waiter supplies the routines and records when, or how often, they resumed; the tests
 * advance time with Frames and Seconds and then read those records. A routine belongs to the
 * component that started it, so it ends when that component's object is deactivated or destroyed.
 */
#include <vector>

#include "common/scene_fixture.h"

using namespace engine;

namespace {

class Waiter : public Component {
 public:
  // Stays at -1 until the wait is over, so a value below 0 proves that the routine is still
  // waiting.
  double resumedAtReal = -1;
  double resumedAtGame = -1;
  int steps = 0;

  Routine WaitGame(double s) {
    co_await WaitSeconds(s);
    resumedAtReal = GetTime().unscaledTime;
    resumedAtGame = GetTime().time;
  }
  Routine WaitReal(double s) {
    co_await WaitRealSeconds(s);
    resumedAtReal = GetTime().unscaledTime;
  }
  Routine Counter() {
    // Never finishes by itself, so a drop in ActiveCount shows that it was stopped.
    while (true) {
      ++steps;
      co_await NextFrame();
    }
  }
  Routine Child() {
    co_await NextFrame();
    ++steps;
  }
  Routine Parent() {
    // Each Child takes one frame, and the second starts in the frame in which the first ends.
    // After one frame steps is 1, after two it is 2 + 10 = 12.
    co_await Child();
    co_await Child();
    steps += 10;
  }
};

using RoutineTest = testing_support::SceneTest;

TEST_F(RoutineTest, GameTimeWaitFollowsTheTimeScale) {
  auto& w = scene().CreateObject("w").AddComponent<Waiter>();
  runtime.time.timeScale = 2;
  w.StartRoutine(w.WaitGame(2));
  // At scale 2, two game seconds pass in one real second: still waiting at 0.9, resumed by 1.1.
  // Resuming happens on a frame, hence the tolerance of one step.
  Seconds(0.9);
  EXPECT_LT(w.resumedAtReal, 0);
  Seconds(0.2);
  EXPECT_NEAR(w.resumedAtReal, 1.0, kStep + 1e-9);
}

TEST_F(RoutineTest, TimeScaleZeroHaltsGameWaitsButNotRealWaits) {
  auto& game = scene().CreateObject("g").AddComponent<Waiter>();
  auto& real = scene().CreateObject("r").AddComponent<Waiter>();
  runtime.time.timeScale = 0;
  game.StartRoutine(game.WaitGame(0.5));
  real.StartRoutine(real.WaitReal(0.5));
  Seconds(2);
  EXPECT_LT(game.resumedAtReal, 0);
  EXPECT_NEAR(real.resumedAtReal, 0.5, kStep + 1e-9);
  runtime.time.timeScale = 1;
  // Nothing accrued during the two seconds at scale 0, so the whole 0.5 is counted from here.
  Seconds(0.6);
  EXPECT_GT(game.resumedAtReal, 2.0);
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNextFrameResumesOncePerFrame) {
  auto& w = scene().CreateObject("w").AddComponent<Waiter>();
  w.StartRoutine(w.Counter());
  EXPECT_EQ(w.steps, 1);
  Frames(3);
  EXPECT_EQ(w.steps, 4);
}

TEST_F(RoutineTest, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  SceneObject& obj = scene().CreateObject("w");
  auto& w = obj.AddComponent<Waiter>();
  w.StartRoutine(w.Counter());
  obj.SetActive(false);
  Frames(3);
  EXPECT_EQ(w.steps, 1);
  obj.SetActive(true);
  w.StartRoutine(w.Counter());
  // Reactivating the object does not revive the old routine; the one counted is the new one.
  EXPECT_EQ(scene().Routines().ActiveCount(), 1u);
  scene().Destroy(obj);
  Frames(1);
  EXPECT_EQ(scene().Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, StoppingOneComponentsRoutinesLeavesTheOthersAndItMayStartAgain) {
  auto& a = scene().CreateObject("a").AddComponent<Waiter>();
  auto& b = scene().CreateObject("b").AddComponent<Waiter>();
  a.StartRoutine(a.Counter());
  a.StartRoutine(a.Counter());
  b.StartRoutine(b.Counter());
  a.StopAllRoutines();
  Frames(2);
  // Both of a's counters add to the same steps: one each at the start makes 2, and the frames add
  // nothing. b gets 1 + 2 = 3.
  EXPECT_EQ(a.steps, 2);
  EXPECT_EQ(b.steps, 3);
  a.StartRoutine(a.Counter());
  Frames(2);
  // 2 from before, 1 at the new start and 1 for each of two frames make 5.
  EXPECT_EQ(a.steps, 5);
  b.StopAllRoutines();
  a.StopAllRoutines();
  Frames(1);
  EXPECT_EQ(scene().Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAStep) {
  auto& w = scene().CreateObject("w").AddComponent<Waiter>();
  w.StartRoutine(w.Parent());
  Frames(1);
  EXPECT_EQ(w.steps, 1);
  Frames(1);
  EXPECT_EQ(w.steps, 12);
}

}  // namespace
