// The screenshot aid that shows a finished building: every block of the site dug or built and
// its rewards taken (the map's advance and the portal stay away, so the building is in view).
#include "app/look_aids.h"

#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "site/block.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"

namespace {

using LookAidsTest = testing_support::GameTest;

TEST_F(LookAidsTest, FinishedLeavesEveryBlockOfTheSiteDoneAndItsRewardsTaken) {
  StartGame();
  std::string why;
  ASSERT_TRUE(app::ApplyLook(*runtime, "finished", why)) << why;
  Seconds(0.5);
  cobbleton::DigManager* site = cobbleton::DigManager::Instance();
  ASSERT_NE(site, nullptr);
  EXPECT_FLOAT_EQ(site->ProgressFill(), 1.0f);
  for (int layer = 0; layer < site->LayerCount(); ++layer)
    for (const auto& column : site->GetBlocksForLayer(layer))
      for (const cobbleton::Block* b : column)
        if (b && b->Type != cobbleton::BlockType::Base && b->Type != cobbleton::BlockType::Empty) {
          EXPECT_TRUE(b->Complete() && (!b->linkedReward || b->linkedReward->Claimed()));
        }
}

TEST_F(LookAidsTest, AnUnknownLookIsRefusedWithTheNamesThereAre) {
  StartGame();
  std::string why;
  EXPECT_FALSE(app::ApplyLook(*runtime, "unfinished", why));
  EXPECT_NE(why.find("finished"), std::string::npos) << why;
}

}  // namespace
