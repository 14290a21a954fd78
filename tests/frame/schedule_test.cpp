/*
 * Runs callbacks through the event schedule and checks when, and in what order, they fire. The
 * fixture creates the schedule in the scene and lets a frame pass before it fetches the instance.
 * Each test then queues lambdas that append a name to one shared list, steps frames or seconds,
 * and compares the list with the expected one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "frame/event_schedule.h"

using namespace cobbleton;

namespace {

class ScheduleTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    CreateEventSchedule(scene());
    Frames(1);
    schedule = EventSchedule::Instance();
    ASSERT_NE(schedule, nullptr);
  }
  EventSchedule* schedule = nullptr;
  std::vector<std::string> ran;
};

TEST_F(ScheduleTest, ADelayOfZeroRunsInTheNextFrame) {
  schedule->AddAction([&] { ran.push_back("a"); }, 0, true);
  // Adding does not run the callback on the spot, even with no delay.
  EXPECT_TRUE(ran.empty());
  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
  Frames(3);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(schedule->PendingCount(), 0u);
}

TEST_F(ScheduleTest, GameTimeFollowsTheGameSpeedAndRealTimeDoesNot) {
  runtime.time.timeScale = 2;
  schedule->AddAction([&] { ran.push_back("scaled"); }, 2, true);
  schedule->AddAction([&] { ran.push_back("real"); }, 2, false);
  // At double speed 0.9 seconds are 1.8 of game time, short of 2; 1.1 seconds are 2.2, enough for
  // the scaled action alone.
  Seconds(0.9);
  EXPECT_TRUE(ran.empty());
  Seconds(0.2);
  EXPECT_EQ(ran, std::vector<std::string>{"scaled"});
  // Game time now stands still, while real time goes on to 2.1 seconds.
  runtime.time.timeScale = 0;
  Seconds(1.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"scaled", "real"}));
}

TEST_F(ScheduleTest, ActionsDueTogetherRunInTheOrderAdded) {
  for (const char* name : {"first", "second", "third"}) {
    // The name is captured by value, since the loop variable is gone when the action runs.
    schedule->AddAction([&, name] { ran.push_back(name); }, 0.5f, false);
  }
  Seconds(0.6);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ScheduleTest, ActionsAddedDuringTheWalkAreVisitedInIt) {
  schedule->AddAction(
      [&] {
        ran.push_back("outer");
        // Already overdue: met by the same walk.
        schedule->AddAction([&] { ran.push_back("overdue"); }, -1, true);
        // Due no earlier than now: next frame.
        schedule->AddAction([&] { ran.push_back("later"); }, 0, true);
      },
      0, true);
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "overdue"}));
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "overdue", "later"}));
}

TEST_F(ScheduleTest, AnActionWithoutACallbackIsDropped) {
  schedule->AddAction(nullptr, 0, true);
  // Queued behind the empty one, so it also shows that the walk carries on past it.
  schedule->AddAction([&] { ran.push_back("kept"); }, 0, true);
  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"kept"});
  EXPECT_EQ(schedule->PendingCount(), 0u);
}

}  // namespace
