// The simulator's player leaving and coming back (--away) and checking in every day.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/sim_run.h"
#include "common/sim_fixture.h"
#include "engine/files/files.h"
#include "engine/time/clock.h"
#include "frame/save_manager.h"

namespace {

using AwaySimTest = testing_support::SimRunTest;

TEST_F(AwaySimTest, EachAbsencePaysItsOfflineGoldAndANewDayItsReward) {
  app::SimOptions o;
  o.minutes = 40;
  o.awaySeconds = 1200;
  // 23:30: the absence after twenty minutes of play comes back after midnight.
  o.clockStart = *engine::Clock::FromUtc({2030, 1, 7, 23, 30, 0});
  const app::SimSummary s = Run(o);
  EXPECT_EQ(s.absences, 1);
  // 1200 s at half a gold a second, taken plainly (the simulated player keeps its adverts for
  // the bonuses and the building rewards).
  EXPECT_DOUBLE_EQ(s.offlineGold, 600);
  EXPECT_EQ(s.dailyClaims, 2);
  const auto j = s.ToJson();
  EXPECT_EQ(j["offline_gold"], 600);
  EXPECT_EQ(j["daily_claims"], 2);
}

TEST_F(AwaySimTest, APlayerWhoNeverLeavesEarnsNoOfflineGold) {
  app::SimOptions o;
  o.minutes = 5;
  const app::SimSummary s = Run(o);
  EXPECT_EQ(s.absences, 0);
  EXPECT_EQ(s.offlineGold, 0);
  EXPECT_EQ(s.dailyClaims, 1);  // day 1 of a fresh game
}

}  // namespace
