// The simulator and the trophies: the summary lists them in the order earned with their game
// seconds, and the autoplayer opens the trophy window now and then.
#include <algorithm>

#include "common/sim_fixture.h"

namespace {

using TrophySimTest = testing_support::SimRunTest;

TEST_F(TrophySimTest, TheSummaryListsTheTrophiesInTheOrderEarnedAndThePlayerLooksAtThem) {
  app::SimOptions o;
  o.minutes = 10;
  o.seed = 11;
  const app::SimSummary s = Run(o);
  ASSERT_FALSE(s.achievements.empty());
  EXPECT_TRUE(std::any_of(s.achievements.begin(), s.achievements.end(), [](const auto& e) { return e.first == "first_building"; }));
  EXPECT_TRUE(std::is_sorted(s.achievements.begin(), s.achievements.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; }));
  EXPECT_GE(s.trophyLooks, 1);
  const engine::OrderedJson j = s.ToJson()["achievements"];
  EXPECT_EQ(j["count"], s.achievements.size());
  EXPECT_EQ(j["earned"].begin().key(), s.achievements.front().first);
  EXPECT_EQ(j["window_looks"], s.trophyLooks);
}

}  // namespace
