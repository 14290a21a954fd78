#include <gtest/gtest.h>

#include "engine/render/world_text.h"
#include "site/reward_object.h"
#include "site_fixture.h"

using namespace cobbleton;
using site_test::Info;
using site_test::MakeBuilding;

namespace {

class JobQueriesTest : public site_test::SiteTest {
 protected:
  DigManager& Lay(const BuildingData& d) {
    DigManager& dig = MakeSite({Info("b", d)});
    dig.LoadDefault();
    return dig;
  }
};

TEST_F(JobQueriesTest, RandomTargetPassesOverALayerWhoseFreeBlocksAreAllClaimed) {
  DigManager& dig = Lay(MakeBuilding(2, 2, 2, 1));
  for (auto& column : dig.GetBlocksForLayer(0))
    for (Block* b : column) b->HasMiner = true;
  for (int i = 0; i < 10; ++i) {
    Block* t = dig.GetRandomTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GridPosition().z, 1);
  }
  FinishAll(dig);
  engine::LogCapture log;
  EXPECT_EQ(dig.GetRandomTarget(), nullptr);
  EXPECT_EQ(dig.GetNextBlock({0, 0, 0}), nullptr);
  EXPECT_TRUE(log.Contains("No diggable blocks available"));
}

TEST_F(JobQueriesTest, NextBlockPrefersAFreeNeighbour) {
  DigManager& dig = Lay(MakeBuilding(3, 3, 1, 1));
  dig.GetBlock(0, 1, 1)->SetComplete();
  for (int i = 0; i < 20; ++i) {
    Block* next = dig.GetNextBlock({1, 1, 0});
    ASSERT_NE(next, nullptr);
    const GridPos p = next->GridPosition();
    EXPECT_EQ(std::abs(p.x - 1) + std::abs(p.y - 1), 1) << p.x << "," << p.y;
  }
  // Every neighbour done or claimed: a free block further away, found by the search or the
  // layer-wide pick.
  for (Block* b : dig.GetAdjacentBlocks({1, 1, 0})) b->HasMiner = true;
  Block* far = dig.GetNextBlock({1, 1, 0});
  ASSERT_NE(far, nullptr);
  EXPECT_FALSE(far->HasMiner);
  EXPECT_FALSE(far->Complete());
}

TEST_F(JobQueriesTest, NextBlockOnAOneCellLayerGoesToTheRandomTarget) {
  DigManager& dig = Lay(MakeBuilding(1, 1, 2, 1));
  Block* next = dig.GetNextBlock({0, 0, 0});
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GridPosition().z, 0);
  dig.GetBlock(0, 0, 0)->SetComplete();
  EXPECT_EQ(dig.GetNextBlock({0, 0, 0})->GridPosition().z, 1);
}

TEST_F(JobQueriesTest, ClosestToCameraStartsAtCellZero) {
  DigManager& dig = Lay(MakeBuilding(3, 3, 1, 1));
  EXPECT_EQ(dig.GetBlockClosestToCamera(0), dig.GetBlock(0, 0, 0));
  dig.GetBlock(0, 0, 0)->SetComplete();
  Block* b = dig.GetBlockClosestToCamera(0);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, dig.GetBlock(0, 0, 0));
}

TEST_F(JobQueriesTest, LookupsOutsideTheGridGiveNone) {
  DigManager& dig = Lay(MakeBuilding(2, 3, 1, 1));
  EXPECT_EQ(dig.GetBlock(-1, 0, 0), nullptr);
  EXPECT_EQ(dig.GetBlock(3, 0, 0), nullptr);
  EXPECT_EQ(dig.GetBlock(0, 2, 0), nullptr);
  EXPECT_EQ(dig.GetBlock(GridPos{1, 2, 2}), dig.GetBlock(2, 1, 2));
  EXPECT_EQ(dig.GetAdjacentBlocks({0, 0, 1}).size(), 2u);
  for (int i = 0; i < 20; ++i) {
    Block* w = dig.GetRandomWalkable({0, 0, 2});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GridPosition().z, 2);
  }
  EXPECT_EQ(dig.GetRandomWalkable({0, 0, 9}), nullptr);
}

TEST_F(JobQueriesTest, WalkabilityFollowsTheTable) {
  // Layers: 0 and 1 diggable, 2 base, 3 buildable, 4 empty, 5 buildable (last).
  const int kinds[] = {site_test::kSoil, site_test::kSoil, site_test::kBase, site_test::kBrick, site_test::kEmpty,
                       site_test::kBrick};
  DigManager& dig = Lay(MakeBuilding(1, 1, 2, 3, site_test::kSoil, site_test::kBrick, [&](BlockData& b) {
    b.BlockID = kinds[b.GridZ + 2];
  }));
  auto at = [&](int layer) -> Block& { return *dig.GetBlock(layer, 0, 0); };
  EXPECT_TRUE(dig.IsWalkable(at(2)));  // base
  EXPECT_FALSE(dig.IsWalkable(at(0)));  // layer 0 diggable, undug
  at(0).SetComplete();
  EXPECT_FALSE(dig.IsWalkable(at(0)));  // and dug
  EXPECT_FALSE(dig.IsWalkable(at(1)));  // undug, its next-index neighbour (the base) is solid
  at(1).SetComplete();
  EXPECT_FALSE(dig.IsWalkable(at(1)));  // dug, its previous-index neighbour (layer 0) is dug out
  EXPECT_TRUE(dig.IsWalkable(at(3)));   // unbuilt on the base
  EXPECT_FALSE(dig.IsWalkable(at(4)));  // empty over nothing solid
  at(3).SetComplete();
  EXPECT_TRUE(dig.IsWalkable(at(3)));   // built, empty above
  EXPECT_TRUE(dig.IsWalkable(at(4)));   // empty over a built block, open above
  at(5).SetComplete();
  EXPECT_FALSE(dig.IsWalkable(at(4)));  // a built block above
  EXPECT_TRUE(dig.IsWalkable(at(5)));   // built on the last layer
}

TEST_F(JobQueriesTest, BlastClearsUndugDiggablesInRangeAndPaysForThem) {
  resources->SetIncomeMultiplier(2);
  // One column of diggables at x = -1 .. 1 (3 wide), two layers; a buildable above.
  DigManager& dig = Lay(MakeBuilding(3, 1, 2, 1));
  dig.GetBlock(0, 0, 0)->SetComplete();
  dig.GetBlock(0, 2, 0)->SetComplete();
  const int before = dig.CompletedCount();
  // Centre in the middle of the base's cell x = 1: the middles of layer 1 and of the building
  // layer (both a cell away up or down) are in reach, those of layer 0 (two cells up) are not.
  dig.ActivateTNT(1.5f, {0, 0, 0});
  int cleared = 0;
  for (int x = 0; x < 3; ++x) cleared += dig.GetBlock(1, x, 0)->Complete() ? 1 : 0;
  EXPECT_EQ(cleared, 3);
  EXPECT_FALSE(dig.GetBlock(0, 1, 0)->Complete());
  EXPECT_FALSE(dig.GetBlock(3, 1, 0)->Complete());  // buildables stay
  EXPECT_TRUE(dig.GetBlock(1, 1, 0)->GoldClaimed);
  EXPECT_FALSE(dig.GetBlock(0, 0, 0)->GoldClaimed);  // dug earlier by a builder, not by the blast
  EXPECT_EQ(dig.CompletedCount() - before, 3);
  EXPECT_EQ(goldPaid, std::vector<double>{60});
  EXPECT_DOUBLE_EQ(Xp(), 3 * kXpModifier);
  EXPECT_EQ(Played("Explosion"), 1);
  engine::SceneObject* text = siteObject->Find("GoldText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetComponent<engine::WorldText>()->text, "60");
  EXPECT_EQ(text->transform.LocalPosition(), engine::Vec3(0, 2, 0));
  EXPECT_TRUE(dig.explosion->IsPlaying());
}

TEST_F(JobQueriesTest, BlastReachesBlocksByTheirMiddles) {
  // A bomb in cell (2, 2) at GridZ -2 of a 5 x 5 mound four layers deep (layer indices 0 to 3
  // are GridZ -4 to -1), radius 2, set off where the bomb sits. Its own layer and the layers
  // just above and below have nine cells within reach; two layers up, the nearest middle is 2
  // away, which is not within.
  DigManager& dig = Lay(MakeBuilding(5, 5, 4, 0, site_test::kSoil, site_test::kBrick, [](BlockData& b) {
    if (b.GridX == 2 && b.GridY == 2 && b.GridZ == -2) {
      b.HasReward = true;
      b.RewardData = {3, false, "", 0, RewardType::Bomb, 2};
    }
  }));
  const Block* home = dig.GetBlock(2, 2, 2);
  ASSERT_TRUE(home->linkedReward);
  dig.ActivateTNT(2, home->linkedReward->Owner().transform.LocalPosition());
  std::vector<int> cleared;
  for (int layer = 0; layer < 4; ++layer) {
    int n = 0;
    for (const auto& column : dig.GetBlocksForLayer(layer))
      for (const Block* b : column) n += b->Complete() ? 1 : 0;
    cleared.push_back(n);
  }
  EXPECT_EQ(cleared, (std::vector<int>{0, 9, 9, 9}));
  EXPECT_EQ(goldPaid, std::vector<double>{270});
}

TEST_F(JobQueriesTest, BlastOfRadiusZeroClearsNothing) {
  DigManager& dig = Lay(MakeBuilding(2, 2, 1, 1));
  dig.ActivateTNT(0, dig.GetBlock(0, 0, 0)->Owner().transform.LocalPosition());
  EXPECT_EQ(dig.CompletedCount(), 0);
  EXPECT_TRUE(goldPaid.empty());
}

}  // namespace
