// The simulator's player at the gem store: it saves its gems for the income bonus first, buys
// through the store's own window, and the summary reports what it bought and the test group.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/sim_run.h"
#include "common/sim_fixture.h"
#include "engine/files/files.h"
#include "frame/save_manager.h"

namespace {

using StoreSimTest = testing_support::SimRunTest;

TEST_F(StoreSimTest, TheAutoplayerBuysTheIncomeBonusFirstAndTheSummaryReportsIt) {
  app::SimOptions o;
  o.minutes = 30;
  o.seed = 11;
  const app::SimSummary s = Run(o);

  ASSERT_GE(s.storePurchases, 1);
  EXPECT_GE(s.incomeBonus, 0.25) << "the first purchase is the income bonus";
  EXPECT_GE(s.storeGemsSpent, 120);
  EXPECT_GE(s.gems, 0);
  EXPECT_TRUE(s.abGroup == "A" || s.abGroup == "B") << s.abGroup;
  const auto j = s.ToJson();
  EXPECT_EQ(j["store_purchases"], s.storePurchases);
  EXPECT_EQ(j["store_gems_spent"], s.storeGemsSpent);
  EXPECT_EQ(j["income_bonus"], s.incomeBonus);
  EXPECT_EQ(j["xp_bonus"], s.xpBonus);
  EXPECT_EQ(j["ab_group"], s.abGroup);
}

}  // namespace
