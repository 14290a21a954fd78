// Taking the old building down after a move under cover: the blocks go a few a frame from the
// top layer down, the next building's records are its own while old blocks still stand, and
// nothing of the old building is left once the cover lifts.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/save_data.h"
#include "site/block.h"
#include "site/building_manager.h"
#include "site_fixture.h"

using namespace cobbleton;
using site_test::Info;
using site_test::MakeBuilding;

namespace {

class TakeDownTest : public site_test::SiteTest {
 protected:
  // 4 x 3 cells, one diggable layer, the base, two building layers: 48 blocks.
  static BuildingData House() { return MakeBuilding(4, 3, 1, 2); }

  // Every block under the site with the layer it stood in when the building was laid out.
  struct Standing {
    engine::Ref<Block> block;
    int layer;
  };
  [[nodiscard]] std::vector<Standing> BlocksNow() const {
    std::vector<Block*> blocks;
    siteObject->GetComponentsInChildren(blocks, true);
    std::vector<Standing> out;
    for (Block* b : blocks) out.push_back({engine::Ref<Block>(b), b->GridPosition().z});
    return out;
  }
  [[nodiscard]] static std::size_t Left(const std::vector<Standing>& blocks) {
    return static_cast<std::size_t>(
        std::count_if(blocks.begin(), blocks.end(), [](const Standing& s) { return static_cast<bool>(s.block); }));
  }

  // The first house finished and the move under way, the cover just down: the old blocks
  // still stand, five go a frame (and `laidPerFrame` of the next building are laid).
  DigManager& MovedOnUnderCover(std::vector<Standing>& old, const BuildingData& next = House(),
                                std::size_t laidPerFrame = 1000) {
    DigManager& dig = MakeSite({Info("one", House(), 10), Info("two", next, 20)});
    dig.blocksTakenDownPerFrame = 5;
    dig.blocksLaidOutPerFrame = laidPerFrame;
    CreateSiteCamera(scene(), dig);
    dig.LoadDefault();
    FinishAll(dig);
    EXPECT_TRUE(dig.CheckDigComplete());
    old = BlocksNow();
    dig.StartNextBuilding();
    for (int i = 0; i < 300 && dig.BuildID() == 0; ++i) Frames(1);
    return dig;
  }
};

TEST_F(TakeDownTest, TheOldBlocksGoFromTheTopLayerDownAFewAFrame) {
  std::vector<Standing> old;
  DigManager& dig = MovedOnUnderCover(old);
  ASSERT_EQ(old.size(), 48u);
  std::size_t before = Left(old);
  ASSERT_GT(before, 0u);
  while (Left(old) > 0) {
    Frames(1);
    const std::size_t now = Left(old);
    EXPECT_LE(before - now, 5u) << "no more than the frame's share goes";
    before = now;
    // Whatever still stands lies no higher than anything gone.
    int highestLeft = -1, lowestGone = 1 << 20;
    for (const Standing& s : old) {
      if (s.block) highestLeft = std::max(highestLeft, s.layer);
      else lowestGone = std::min(lowestGone, s.layer);
    }
    EXPECT_LE(highestLeft, lowestGone);
  }
  EXPECT_EQ(BlocksNow().size(), 48u) << "the next house's blocks, and only them";
  EXPECT_EQ(dig.BlockCount(), 4 * 3 + 2 * 4 * 3 * 2);
}

TEST_F(TakeDownTest, OldBlocksStillStandingLeaveTheNextBuildingsRecordsAlone) {
  std::vector<Standing> old;
  DigManager& dig = MovedOnUnderCover(old);
  Frames(1);  // the next house's blocks take their turns
  const std::string laidOut = WriteBuilding(dig.GetBuildingData());
  std::size_t touched = 0;
  for (const Standing& s : old)
    if (Block* b = s.block.Get()) {
      b->SetBlockTint(engine::Colour{0.1f, 0.2f, 0.3f, 1});
      b->SetProgress(0.25f);
      ++touched;
    }
  ASSERT_GT(touched, 0u);
  EXPECT_EQ(WriteBuilding(dig.GetBuildingData()), laidOut);
  Seconds(3);
  EXPECT_EQ(Left(old), 0u);
  EXPECT_EQ(WriteBuilding(dig.GetBuildingData()), laidOut);
}

// 6 x 5 cells, two diggable layers, the base, three building layers: 180 blocks.
BuildingData Hall() { return MakeBuilding(6, 5, 2, 3); }

TEST_F(TakeDownTest, ALargerNextBuildingIsLaidOutAFrameShareAtATimeAndReadyOnlyWhole) {
  std::vector<Standing> old;
  DigManager& dig = MovedOnUnderCover(old, Hall(), 7);
  const auto laid = [&] { return BlocksNow().size() - Left(old); };
  std::size_t before = laid();
  EXPECT_LE(before, 7u) << "the move's own frame lays its share";
  int frames = 0;
  while (dig.LayingOut() && frames < 100) {
    EXPECT_FALSE(dig.CheckReady());
    EXPECT_TRUE(dig.MovingOn());
    Frames(1);
    ++frames;
    EXPECT_LE(laid() - before, 7u);
    before = laid();
  }
  EXPECT_GE(frames, 180 / 7);
  EXPECT_TRUE(dig.CheckReady());
  EXPECT_FALSE(dig.MovingOn());
  EXPECT_EQ(laid(), 180u);
  EXPECT_EQ(dig.BlockCount(), 6 * 5 * 2 + 2 * 6 * 5 * 3);
}

TEST_F(TakeDownTest, ASaveWhileTheNextBuildingIsLaidOutSavesItWhole) {
  std::vector<Standing> old;
  DigManager& dig = MovedOnUnderCover(old, Hall(), 7);
  Frames(2);
  ASSERT_TRUE(dig.LayingOut());
  SaveTable table;
  dig.Save(SaveDataWrapper(table));
  EXPECT_FALSE(dig.LayingOut());
  EXPECT_TRUE(dig.CheckReady());
  const auto* text = std::get_if<std::string>(table.Get("buildProgress"));
  ASSERT_NE(text, nullptr);
  const auto saved = BuildingManager::Load(*text);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Blocks.size(), 180u);
  EXPECT_EQ(saved->DimensionsX, 6);
}

}  // namespace
