/*
 * Tests single blocks and the layers made of them. Work on a block adds progress, which is
 * measured against its strength and shown as scale: diggable blocks shrink, buildable ones grow,
 * and base and empty ones keep their size. Reaching full strength fires a completion event once. A
 * layer sets the strength of its blocks from its depth, finds neighbours inside its grid, and
 * remembers once it has been completed. The fixtures build blocks without the game's site code and
 * count the completion events of all of them in one shared counter.
 */
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "site/block.h"
#include "site/block_lookup.h"
#include "site/reward_object.h"
#include "site_fixture.h"

using namespace cobbleton;

namespace {

class BlockTest : public testing_support::SceneTest {
 protected:
  Block& MakeBlock(BlockType type, float strength = 1) {
    auto& o = scene().CreateObject("block");
    // The alpha of 0.6 is what the tint test later expects to find in the block's colour.
    o.AddComponent<engine::MeshRenderer>("cube", engine::Colour{0.5f, 0.5f, 0.5f, 0.6f});
    auto& b = o.AddComponent<Block>();
    b.Type = type;
    b.Strength = strength;
    b.OnBlockCompleted.Add([this] { ++fired; });
    return b;
  }
  int fired = 0;
};

TEST(BlockStrengthTest, GrowsWithTheLayerAndDoublesForBuildables) {
  struct Case { BlockType type; int layer; float scaling; float strength; };
  // Strength is (layer + 1) * scaling, doubled for buildables: layer 5 at 1.5 gives 6 * 1.5 * 2 =
  // 18, while a base block on layer 3 at 1 gives 4.
  for (const Case& c : {Case{BlockType::Diggable, 0, 1.5f, 1.5f}, Case{BlockType::Buildable, 5, 1.5f, 18},
                        Case{BlockType::Diggable, 2, 1, 3}, Case{BlockType::Buildable, 5, 1, 12},
                        Case{BlockType::Base, 3, 1, 4}}) {
    EXPECT_FLOAT_EQ(BlockStrength(c.type, c.layer, c.scaling), c.strength);
  }
}

TEST_F(BlockTest, DiggableShrinksAndFiresOnce) {
  Block& b = MakeBlock(BlockType::Diggable, 4);
  b.Interact(1);
  // One stroke out of a strength of 4 leaves three quarters of the height.
  EXPECT_FLOAT_EQ(b.Owner().transform.LocalScale().y, 0.75f);
  EXPECT_FALSE(b.IsEmpty());
  // Progress goes to 6 of 4; the scale must stop at zero and not turn negative, and later strokes
  // must not fire the event again.
  b.Interact(5);
  EXPECT_EQ(b.Owner().transform.LocalScale(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(b.IsEmpty());
  b.Interact(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(BlockTest, BuildableGrowsAndCountsAsEmptyUntilBuilt) {
  Block& b = MakeBlock(BlockType::Buildable, 2);
  // Refresh puts progress 0 into the scale, so an unbuilt block has no size; half of its strength
  // of 2 then gives a scale of 0.5.
  b.Refresh();
  EXPECT_EQ(b.Owner().transform.LocalScale(), engine::Vec3(0, 0, 0));
  EXPECT_TRUE(b.IsEmpty());
  b.Interact(1);
  EXPECT_FLOAT_EQ(b.Owner().transform.LocalScale().x, 0.5f);
  b.SetComplete();
  EXPECT_EQ(b.Owner().transform.LocalScale(), engine::Vec3(1, 1, 1));
  EXPECT_TRUE(b.Complete());
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(fired, 1);
}

TEST_F(BlockTest, BaseAndEmptyOnlyGainProgress) {
  for (BlockType t : {BlockType::Base, BlockType::Empty}) {
    Block& b = MakeBlock(t, 1);
    // Progress runs to 3 on a strength of 1: it is not capped, and passing the strength neither
    // resizes these blocks nor fires the event.
    b.Interact(3);
    EXPECT_FLOAT_EQ(b.Progress(), 3);
    EXPECT_EQ(b.Owner().transform.LocalScale(), engine::Vec3(1, 1, 1));
    EXPECT_EQ(b.IsEmpty(), t == BlockType::Empty);
  }
  EXPECT_EQ(fired, 0);
}

TEST_F(BlockTest, FirstShowTakesTheMaterialAlphaAndTintsItsColour) {
  Block& b = MakeBlock(BlockType::Base);
  // The alpha of 0.2 given here is dropped on the first show in favour of the material's 0.6, and
  // only the red is taken. In the hex form 0.6 * 255 = 153, which is 99.
  b.SetBlockTint({1, 0, 0, 0.2f});
  Frames(1);
  const auto* r = b.Owner().GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(engine::NearlyEqual(r->colour, {1, 0, 0, 0.6f}));
  EXPECT_FLOAT_EQ(b.BlockTint().a, 0.6f);
  EXPECT_EQ(b.GetData().hexColour, "FF000099");
}

TEST_F(BlockTest, DestroyingABlockTakesItsRewardAlong) {
  Block& b = MakeBlock(BlockType::Diggable);
  auto& reward = scene().CreateObject("reward").AddComponent<RewardObject>();
  reward.Setup(b);
  b.linkedReward = engine::Ref<RewardObject>(&reward);
  // A second reference, apart from the block's own link, that turns empty when the reward is
  // destroyed; a plain pointer could not be checked afterwards.
  const engine::Ref<RewardObject> watch(&reward);
  b.Owner().SetActive(false);
  EXPECT_FALSE(reward.Owner().ActiveSelf());
  b.Owner().SetActive(true);
  EXPECT_TRUE(reward.Owner().ActiveSelf());
  scene().Destroy(b.Owner());
  Frames(1);
  EXPECT_FALSE(watch);
}

TEST_F(BlockTest, TheStandardLookStandsStillAndEveryChangeHasItReadAgain) {
  BlockTemplate t;
  t.type = BlockType::Diggable;
  t.randomRotation = true;
  engine::SceneObject& o = scene().Instantiate(MakeBlockTemplate(t));
  auto* look = o.GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(look->IsStill());
  std::vector<engine::MeshRenderer*> changed;
  Frames(1);  // the first show turns and tints it
  // This takes away the changes from creation and the first show, so that the next call reports
  // only what happens while the block waits. TakeChanged replaces the vector's contents, which is
  // why it is never cleared between calls.
  runtime.renderables.TakeChanged(changed);
  Frames(5);
  runtime.renderables.TakeChanged(changed);
  EXPECT_TRUE(changed.empty()) << "a block that waits is not read";
  Block& b = *o.GetComponent<Block>();
  // With a strength of 4 a single stroke leaves the block partly dug, so its scale changes without
  // completing it.
  b.Strength = 4;
  b.Interact(1);
  runtime.renderables.TakeChanged(changed);
  EXPECT_EQ(changed, std::vector<engine::MeshRenderer*>{look}) << "a stroke scales it";
  b.SetBlockTint({1, 0, 0, 1});
  runtime.renderables.TakeChanged(changed);
  EXPECT_EQ(changed, std::vector<engine::MeshRenderer*>{look}) << "a tint recolours it";
}

class LayerTest : public BlockTest {
 protected:
  // A w x h layer of diggable blocks.
  std::vector<std::vector<Block*>> Grid(int w, int h, BlockType type = BlockType::Diggable) {
    // The outer index is x and the inner one y, the layout that Setup takes and that grid[x][y]
    // relies on below.
    std::vector<std::vector<Block*>> g(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        Block& b = MakeBlock(type);
        b.SetGridPosition({x, y, 0});
        g[static_cast<std::size_t>(x)].push_back(&b);
      }
    return g;
  }
  static std::vector<GridPos> Cells(const std::vector<Block*>& blocks) {
    std::vector<GridPos> out;
    for (auto* b : blocks) out.push_back(b->GridPosition());
    return out;
  }
};

TEST_F(LayerTest, GetAdjacentInFixedOrderInsideTheGrid) {
  BlockLayer layer;
  layer.Setup(0, 1, Grid(3, 3));
  std::vector<Block*> adj;
  // Neighbours come in the order x - 1, y - 1, x + 1, y + 1. At the corner the first two fall
  // outside the grid and are left out.
  layer.GetAdjacent({0, 0, 0}, adj, false, nullptr);
  EXPECT_EQ(Cells(adj), (std::vector<GridPos>{{1, 0, 0}, {0, 1, 0}}));
  adj.clear();
  layer.GetAdjacent({1, 1, 0}, adj, false, nullptr);
  EXPECT_EQ(Cells(adj), (std::vector<GridPos>{{0, 1, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}}));

  BlockLayer single;
  single.Setup(0, 1, Grid(1, 1));
  adj.clear();
  engine::Random random(3);
  // A block with no neighbours leaves an empty list, which the shuffle has to cope with.
  single.GetAdjacent({0, 0, 0}, adj, true, &random);
  EXPECT_TRUE(adj.empty());
}

TEST_F(LayerTest, ShuffleKeepsTheSameElementsAcrossTheWholeList) {
  BlockLayer layer;
  layer.Setup(0, 1, Grid(3, 3));
  std::vector<Block*> adj{layer.GetBlock(2, 2)};
  engine::Random random(9);
  layer.GetAdjacent({1, 1, 0}, adj, true, &random);
  auto cells = Cells(adj);
  // One entry was in the list before the call and four neighbours are appended to it, so
  // GetAdjacent adds to the list and does not clear it.
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_NE(std::find(cells.begin(), cells.end(), GridPos{2, 2, 0}), cells.end());

  // The shuffle covers the entries that were there before too: over many shuffles of two old
  // entries and four new ones, every entry turns up in every place.
  const std::vector<Block*> before{layer.GetBlock(2, 2), layer.GetBlock(0, 0)};
  std::vector<Block*> order = before;  // the entries unshuffled
  // With the shuffle off, this gives every entry a fixed number from 0 to 5 by which the rounds
  // below count it.
  layer.GetAdjacent({1, 1, 0}, order, false, nullptr);
  std::vector<std::vector<int>> seen(6, std::vector<int>(6, 0));  // [entry][place]
  // With a fair shuffle the chance that one entry misses one place in all 200 rounds is (5/6)^200,
  // about 1.5e-16, so a zero count means that some part of the list is not shuffled.
  for (int round = 0; round < 200; ++round) {
    adj = before;
    layer.GetAdjacent({1, 1, 0}, adj, true, &random);
    ASSERT_EQ(adj.size(), 6u);
    for (std::size_t place = 0; place < adj.size(); ++place) {
      const auto entry = std::find(order.begin(), order.end(), adj[place]) - order.begin();
      ASSERT_LT(entry, 6);
      ++seen[static_cast<std::size_t>(entry)][place];
    }
  }
  for (std::size_t entry = 0; entry < 6; ++entry)
    for (std::size_t place = 0; place < 6; ++place)
      EXPECT_GT(seen[entry][place], 0) << "entry " << entry << " never at place " << place;
}

TEST_F(LayerTest, SetupSetsStrengthAndCompletionIsCached) {
  auto grid = Grid(2, 1);
  // Progress 10 is over the strength of 3 that Setup is about to give, so the block is complete as
  // soon as the layer has set it.
  grid[0][0]->SetProgress(10);  // loaded complete
  BlockLayer layer;
  layer.Setup(2, 1, grid);
  // Layer 2 at scaling 1 gives (2 + 1) * 1 = 3 in place of the 1 from MakeBlock.
  EXPECT_FLOAT_EQ(grid[1][0]->Strength, 3);
  EXPECT_EQ(fired, 1);  // the loaded-complete block fires during set-up
  EXPECT_FALSE(layer.CheckLayerComplete());
  EXPECT_EQ(layer.GetAllUncomplete().size(), 1u);
  grid[1][0]->SetComplete();
  // Only a true answer is kept: the earlier check returned false, yet this one sees the block
  // finished since.
  EXPECT_TRUE(layer.CheckLayerComplete());
  grid[1][0]->SetProgress(0);  // the cache answers without scanning
  EXPECT_TRUE(layer.CheckLayerComplete());
  // The full check looks at the blocks each time, so it notices the progress taken back while the
  // cached answer stays true.
  EXPECT_FALSE(layer.CheckLayerFullyComplete());
  EXPECT_EQ(layer.GetBlock(2, 0), nullptr);
  EXPECT_EQ(layer.GetBlock(-1, 0), nullptr);
}

TEST_F(LayerTest, ALayerOfBaseAndEmptyIsCompleteFromTheStart) {
  BlockLayer layer;
  // These blocks have no progress at all, so the layer counts as complete only because base blocks
  // are not waited for.
  layer.Setup(0, 1, Grid(2, 2, BlockType::Base));
  EXPECT_TRUE(layer.CheckLayerComplete());
}

}  // namespace
