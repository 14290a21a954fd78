/*
 * Drives a whole dig site through a building's life: laying out, working on blocks, completion,
 * the faded move to the next building, skipping, reset, and saving and restoring. Tests make a
 * site from a list of levels, load the default or a save table, finish blocks directly and then
 * read the manager's counts, the progress bar, the XP and the scene itself. Time passes only
 * through the fixture's frame and second steps, so work that is spread over frames or hidden by
 * the fade can be checked half way. The save tests clear the scene between writing and reading,
 * which leaves the table as the only link between the two sites.
 */
#include <gtest/gtest.h>

#include "economy/time_booster.h"
#include "frame/save_data.h"
#include "site/building_manager.h"
#include "site/reward_object.h"
#include "site_fixture.h"

using namespace cobbleton;
using site_test::Info;
using site_test::MakeBuilding;

namespace {

class DigManagerTest : public site_test::SiteTest {
 protected:
  // 5 x 2 cells, one diggable layer (10 blocks), the base, two building layers (20 blocks).
  static BuildingData House() { return MakeBuilding(5, 2, 1, 2); }
  // The last argument of each level is its XP, so a total of 10 can only come from completing the
  // first house once.
  DigManager& ThreeHouses() { return MakeSite({Info("one", House(), 10), Info("two", House(), 20), Info("three", House(), 30)}); }
  // Counts blocks in the scene tree and not in the manager's grid, so old blocks still waiting to
  // be taken down are included.
  static std::size_t BlocksUnder(const engine::SceneObject& site) {
    std::vector<Block*> blocks;
    site.GetComponentsInChildren(blocks, true);
    return blocks.size();
  }
  // The building changes between 1.2 and 1.7 seconds after the press, as the fade test below
  // shows, so 3.2 seconds end well past it.
  void FadeThrough() { Seconds(3.2); }
};

TEST_F(DigManagerTest, NewGameBarFillsAfterEachBlockIsFinishedOnce) {
  DigManager& dig = ThreeHouses();
  dig.LoadDefault();
  // The house has 5 x 2 x 4 = 40 blocks, but the 10 of the base need no work: 10 to dig and 20 to
  // build make 30.
  EXPECT_EQ(dig.BlockCount(), 30);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0);
  EXPECT_EQ(site_test::SiteTest::FinishAll(dig), 30);
  EXPECT_EQ(dig.CompletedCount(), 30);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1);
  EXPECT_TRUE(dig.CheckDigComplete());
  EXPECT_TRUE(dig.Completed());
  EXPECT_DOUBLE_EQ(Xp(), 10);  // the building's XP, without the modifier
  EXPECT_EQ(completeRuns, 1);
}

TEST_F(DigManagerTest, ReachedThroughStartNextBuildingBuiltBlocksWeighTwice) {
  DigManager& dig = ThreeHouses();
  dig.LoadDefault();
  FinishAll(dig);
  ASSERT_TRUE(dig.CheckDigComplete());
  dig.StartNextBuilding();
  // The event goes out at the press, before the fade has run, and numbers levels from 0.
  EXPECT_EQ(ProgressionEvents(), std::vector<std::string>{"complete:level_0"});
  FadeThrough();
  ASSERT_EQ(dig.BuildID(), 1);
  // The same house that weighed 30 as the first building weighs 50 here: 10 to dig, plus 20 built
  // blocks at two each.
  EXPECT_EQ(dig.BlockCount(), 50);
  // Only the new building's blocks remain: the old ones went while the screen was covered.
  EXPECT_EQ(BlocksUnder(*siteObject), 5u * 2u * 4u);
  // Finishing just the diggable layer has to move the bar by 10 of 50, a fifth. With equal weights
  // it would stand at a third.
  for (int l = 0; l < dig.LayerCount(); ++l)
    for (auto& column : dig.GetBlocksForLayer(l))
      for (Block* b : column)
        if (b->Type == BlockType::Diggable) b->SetComplete();
  EXPECT_FLOAT_EQ(bar->fillAmount, 10.0f / 50.0f);
  FinishAll(dig);
  EXPECT_EQ(dig.CompletedCount(), 50);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1);
  EXPECT_EQ(GameResets(), 1);
  EXPECT_EQ(nextBuildingsShown, 1);
}

TEST_F(DigManagerTest, StartNextBuildingOnlyWhileCompleteAndOpenAndOnlyOnce) {
  DigManager& dig = ThreeHouses();
  CreateSiteCamera(scene(), dig);
  dig.LoadDefault();
  engine::LogCapture log;
  dig.StartNextBuilding();  // not complete
  EXPECT_TRUE(ProgressionEvents().empty());
  FinishAll(dig);
  ASSERT_TRUE(dig.CheckDigComplete());
  dig.StartNextBuilding();
  dig.StartNextBuilding();  // a second press during the fade
  dig.SkipBuilding();       // so is a skip
  FadeThrough();
  EXPECT_EQ(dig.BuildID(), 1);
  // Two presses and a skip during one fade give one event and one step, from building 0 to 1 and
  // not to 2 or 3.
  EXPECT_EQ(ProgressionEvents().size(), 1u);
  EXPECT_TRUE(dig.CheckReady());
  EXPECT_FALSE(dig.Completed());
}

TEST_F(DigManagerTest, FadeCoversBeforeTheSiteChanges) {
  DigManager& dig = ThreeHouses();
  GameCamera& cam = CreateSiteCamera(scene(), dig);
  dig.LoadDefault();
  FinishAll(dig);
  ASSERT_TRUE(dig.CheckDigComplete());
  dig.StartNextBuilding();
  Seconds(1.2);  // covered, callback not yet run
  EXPECT_EQ(dig.BuildID(), 0);
  EXPECT_FLOAT_EQ(cam.transitionImage->colour.a, 1);
  // The change falls between 1.2 and 1.7 seconds, while the image is opaque; by 3.3 seconds the
  // fade back is over and the image's object is off.
  Seconds(0.5);
  EXPECT_EQ(dig.BuildID(), 1);
  Seconds(1.6);
  EXPECT_FALSE(cam.transitionImage->Owner().ActiveSelf());
}

TEST_F(DigManagerTest, TheCoverHoldsUntilTheOldBlocksAreTakenDown) {
  DigManager& dig = ThreeHouses();
  dig.blocksTakenDownPerFrame = 1;  // the house's 40 blocks take 40 frames (two thirds of a second)
  GameCamera& cam = CreateSiteCamera(scene(), dig);
  dig.LoadDefault();
  FinishAll(dig);
  ASSERT_TRUE(dig.CheckDigComplete());
  dig.StartNextBuilding();
  // Both houses have 40 blocks, so a count above 40 means old blocks still stand among the new
  // ones. Fading back at that moment would show the two buildings at once.
  Seconds(1.7);
  ASSERT_EQ(dig.BuildID(), 1);
  EXPECT_TRUE(dig.CheckReady());  // the next building is open for work at once
  EXPECT_GT(BlocksUnder(*siteObject), 40u);
  Seconds(0.3);  // the fade back would be half way, yet old blocks stand
  EXPECT_GT(BlocksUnder(*siteObject), 40u);
  EXPECT_FLOAT_EQ(cam.transitionImage->colour.a, 1);
  Seconds(2.0);
  EXPECT_EQ(BlocksUnder(*siteObject), 40u);
  EXPECT_FALSE(cam.transitionImage->Owner().ActiveSelf());
}

TEST_F(DigManagerTest, SkipRemovesOnlyTheBuildersUnderTheSite) {
  DigManager& dig = ThreeHouses();
  dig.LoadDefault();
  auto& onSite = siteObject->CreateChild("builder").AddComponent<site_test::FakeWorker>();
  auto& elsewhere = scene().CreateObject("collection preview").AddComponent<site_test::FakeWorker>();
  dig.AddBuilder(onSite);
  // A Ref reads false once its object is destroyed, so it can still be asked after the frame in
  // which a plain reference would dangle.
  const engine::Ref<site_test::FakeWorker> siteRef(&onSite), otherRef(&elsewhere);
  int completions = 0;
  dig.OnComplete.AddListener([&] { ++completions; });
  dig.SkipBuilding();
  Frames(1);
  EXPECT_FALSE(siteRef);
  EXPECT_TRUE(otherRef);
  EXPECT_EQ(dig.BuilderCount(), 0u);
  EXPECT_EQ(dig.BuildID(), 1);
  // A skip still tells the completion listeners, but it pays no XP and sends no progression event.
  EXPECT_EQ(completions, 1);
  EXPECT_DOUBLE_EQ(Xp(), 0);
  EXPECT_TRUE(ProgressionEvents().empty());
  EXPECT_EQ(BlocksUnder(*siteObject), 40u);  // the old building was cleared first
  // A building reached by skipping weighs its built blocks twice too: 10 + 2 * 20.
  EXPECT_EQ(dig.BlockCount(), 50);

  dig.SkipBuilding();
  Frames(1);
  EXPECT_EQ(dig.BuildID(), 2);
  dig.SkipBuilding();  // last level: nothing
  EXPECT_EQ(dig.BuildID(), 2);
  EXPECT_TRUE(dig.CheckReady());
}

TEST_F(DigManagerTest, ResetClearsTheSite) {
  DigManager& dig = ThreeHouses();
  dig.LoadDefault();
  // Turned away first, so that the -135 read below was set by Reset and is not just the angle the
  // site already had.
  siteObject->transform.SetLocalEulerAngles({0, 20, 0});
  int resets = 0;
  dig.OnReset.AddListener([&] { ++resets; });
  dig.Reset();
  Frames(1);
  EXPECT_EQ(dig.LayerCount(), 0);
  EXPECT_FALSE(dig.CheckReady());
  EXPECT_EQ(siteObject->transform.LocalEulerAngles(), engine::Vec3(0, -135, 0));
  EXPECT_EQ(BlocksUnder(*siteObject), 0u);
  EXPECT_EQ(dig.BlockCount(), 0);
  EXPECT_EQ(resets, 1);
}

TEST_F(DigManagerTest, BuildersAreSetUpAfterLayOutAndNotOnACompleteBuilding) {
  DigManager& dig = ThreeHouses();
  auto& worker = siteObject->CreateChild("builder").AddComponent<site_test::FakeWorker>();
  // Registered while no building is laid out; the load that follows has to set the builder up, and
  // only once.
  dig.AddBuilder(worker);
  dig.LoadDefault();
  EXPECT_EQ(worker.setUps, 1);
  FinishAll(dig);
  int completions = 0;
  // The listener joins after the blocks are finished, so the one completion it counts comes from
  // adding the late builder.
  dig.OnComplete.AddListener([&] { ++completions; });
  auto& late = siteObject->CreateChild("late").AddComponent<site_test::FakeWorker>();
  dig.AddBuilder(late);  // complete: not registered, completion steps again, no XP again
  EXPECT_EQ(dig.BuilderCount(), 0u);
  EXPECT_EQ(completions, 1);
  EXPECT_DOUBLE_EQ(Xp(), 10);  // once
}

TEST_F(DigManagerTest, GroupBPlaysProgressionB) {
  SetGroup(cobbleton::ABTestManager::Group::B);
  // The second list is progression B. Its building is 3 cells wide against 1 in the first list, so
  // the width tells which one was laid out.
  DigManager& dig = MakeSite({Info("a", MakeBuilding(1, 1, 0, 1))}, {Info("b", MakeBuilding(3, 3, 1, 1))});
  dig.LoadDefault();
  EXPECT_EQ(dig.GetDimensions().x, 3);
  EXPECT_EQ(dig.CurrentProgression().buildings[0].BuildingName, "b");
}

// --- saving and restoring ---------------------------------------------------------------------

BuildingData WithReward(BuildingData d) {
  // Works on its own copy of the building. A layer index is GridZ plus the number of diggable
  // layers, here 1, so the bomb at GridZ -1 is found at GetBlock(0, 1, 0) and the gold at GridZ 1
  // at GetBlock(2, 2, 1).
  for (auto& b : d.Blocks) {
    if (b.GridZ == -1 && b.GridX == 1 && b.GridY == 0) {
      b.HasReward = true;
      b.RewardData = {3, false, "", 45, RewardType::Bomb, 2.5f};
    }
    if (b.GridZ == 1 && b.GridX == 2 && b.GridY == 1) {
      b.HasReward = true;
      b.RewardData = {0, false, "", 0, RewardType::GoldAmount, 100};
    }
  }
  return d;
}

TEST_F(DigManagerTest, SaveAndRestoreReproducesEveryBlock) {
  SaveTable table;
  BuildingData before;
  {
    DigManager& dig = MakeSite({Info("one", WithReward(House()), 10), Info("two", House(), 20)});
    dig.LoadDefault();
    Frames(1);  // first show: random turns are drawn
    dig.GetBlock(0, 1, 0)->SetComplete();  // uncovers and...
    dig.GetBlock(0, 1, 0)->linkedReward->SetClaimed();  // ...collects the bomb
    // Neither this work nor the 1.5 below finishes its block. The restored site therefore counts
    // one completed block, the one dug out above, and the partial progress has to survive by
    // itself.
    dig.GetBlock(0, 3, 1)->Interact(0.25f);
    dig.GetBlock(2, 4, 0)->Interact(1.5f);
    dig.GetBlock(2, 4, 1)->SetBlockTint({0.2f, 0.4f, 0.6f, 1});
    dig.Save(SaveDataWrapper(table));
    // Copied before the scene is cleared, since the blocks it describes are gone afterwards.
    before = dig.GetBuildingData();
    scene().Clear();
  }
  ASSERT_TRUE(table.Has("buildProgress"));
  EXPECT_EQ(std::get<std::int32_t>(*table.Get("currentBuildID")), 0);
  EXPECT_EQ(std::get<bool>(*table.Get("buildingCompleted")), false);

  DigManager& dig = MakeSite({Info("one", WithReward(House()), 10), Info("two", House(), 20)});
  dig.Load(LoadDataWrapper(table));
  Frames(1);
  const BuildingData after = dig.GetBuildingData();
  EXPECT_TRUE(after == before) << WriteBuilding(after) << "\n" << WriteBuilding(before);
  EXPECT_TRUE(dig.GetBlock(0, 1, 0)->linkedReward->Claimed());
  EXPECT_FALSE(dig.GetBlock(2, 2, 1)->linkedReward->Claimed());
  EXPECT_EQ(dig.BlockCount(), 30);    // a restore weighs every block once
  EXPECT_EQ(dig.CompletedCount(), 1);
  EXPECT_EQ(levelsRestored, std::vector<int>{0});
}

// The site as each of its blocks gives its own record.
BuildingData FromEachBlock(const DigManager& dig) {
  BuildingData d;
  d.DimensionsX = dig.GetDimensions().x;
  d.DimensionsY = dig.GetDimensions().y;
  d.DiggableLayerCount = dig.Offset();
  d.LayerCount = dig.LayerCount();
  // Records come out by layer, then column, then cell, leaving out empty cells. The texts are
  // compared whole, so GetBuildingData has to keep this same order.
  for (int l = 0; l < dig.LayerCount(); ++l)
    for (const auto& column : dig.GetBlocksForLayer(l))
      for (const Block* b : column)
        if (b) d.Blocks.push_back(b->GetData());
  return d;
}

TEST_F(DigManagerTest, SavedProgressIsTheTextOfTheBlocksAsTheyStoodAtTheSave) {
  DigManager& dig = MakeSite({Info("one", WithReward(House()), 10), Info("two", House(), 20)});
  dig.LoadDefault();
  Frames(1);  // random turns and the templates' alpha
  dig.GetBlock(0, 1, 0)->SetComplete();
  dig.GetBlock(0, 1, 0)->linkedReward->SetClaimed();
  dig.GetBlock(0, 3, 1)->Interact(0.25f);
  dig.GetBlock(2, 4, 0)->Interact(1.5f);
  dig.GetBlock(2, 4, 1)->SetBlockTint({0.2f, 0.4f, 0.6f, 1});
  dig.GetBlock(2, 2, 1)->SetProgress(0.75f);
  SaveTable table;
  dig.Save(SaveDataWrapper(table));
  // Taken before the further work below. If the saved text were drawn from the live blocks later
  // on, the extra 0.5 and the red tint would show up in it.
  const std::string expected = WriteBuilding(FromEachBlock(dig));
  // Work after the save is not in it.
  dig.GetBlock(0, 3, 1)->Interact(0.5f);
  dig.GetBlock(1, 0, 0)->SetBlockTint({1, 0, 0, 1});
  const auto* saved = std::get_if<std::string>(table.Get("buildProgress"));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(*saved, expected);
  // The live record, on the other hand, must include the work done since the save, and after a
  // reset it must hold no blocks.
  EXPECT_EQ(WriteBuilding(dig.GetBuildingData()), WriteBuilding(FromEachBlock(dig)));
  dig.Reset();
  EXPECT_EQ(WriteBuilding(dig.GetBuildingData()), WriteBuilding(FromEachBlock(dig))) << "an empty site";
}

TEST_F(DigManagerTest, RestoringAFinishedBuildingRunsCompletionWithoutXPAgain) {
  SaveTable table;
  {
    DigManager& dig = ThreeHouses();
    dig.LoadDefault();
    FinishAll(dig);
    ASSERT_TRUE(dig.CheckDigComplete());
    dig.Save(SaveDataWrapper(table));
    scene().Clear();
  }
  // A new progression holds no XP yet, so the 0 checked below shows that restoring pays nothing
  // for a building already paid for.
  MakeProgression();
  levelsRestored.clear();
  DigManager& dig = ThreeHouses();
  auto& next = scene().CreateObject("next");
  // Hidden to begin with, so finding it active shows that the completion steps ran during the
  // load.
  next.SetActive(false);
  dig.nextLevelButton = engine::Ref<engine::SceneObject>(&next);
  auto& worker = siteObject->CreateChild("builder").AddComponent<site_test::FakeWorker>();
  dig.AddBuilder(worker);
  int completions = 0;
  dig.OnComplete.AddListener([&] { ++completions; });
  dig.Load(LoadDataWrapper(table));
  EXPECT_TRUE(dig.Completed());
  EXPECT_EQ(completions, 1);
  EXPECT_DOUBLE_EQ(Xp(), 0);
  EXPECT_EQ(worker.setUps, 0);
  EXPECT_TRUE(next.ActiveSelf());
  EXPECT_FLOAT_EQ(bar->fillAmount, 1);
}

TEST_F(DigManagerTest, MalformedSavedProgressFallsBackToTheShippedFile) {
  engine::LogCapture log;
  SaveTable table;
  BuildingData broken = House();
  // One record short: 39 where 5 x 2 x 4 cells need 40. The level named by the save is the 2 x 2
  // one, so a width of 2 shows the fallback took that level's own file.
  broken.Blocks.pop_back();
  table.Set("buildProgress", WriteBuilding(broken));
  table.Set("currentBuildID", 1);
  DigManager& dig = MakeSite({Info("one", House()), Info("two", MakeBuilding(2, 2, 1, 1))});
  dig.Load(LoadDataWrapper(table));
  EXPECT_TRUE(log.Contains("buildProgress: holds 39 block records"));
  EXPECT_TRUE(log.Contains("Saved building progress is malformed; laying out \"two\" afresh."));
  EXPECT_EQ(dig.GetDimensions().x, 2);
  EXPECT_TRUE(dig.CheckReady());
}

// Saved progress is laid out only when it is the building of its level and within the bounds;
// a grid beyond them (its cell count wrapping to one record) is refused before any allocation.
TEST_F(DigManagerTest, SavedProgressOfAnotherSizeOrBeyondTheBoundsIsLaidOutAfresh) {
  // The three sizes multiply to 2^65 + 1, which wraps to 1 in 64 bits, exactly the one record this
  // building holds. Comparing the record count with the cell count would let it through, so each
  // side has to be checked first.
  BuildingData wraps = MakeBuilding(1, 1, 0, 0);
  wraps.DimensionsX = 11806113;
  wraps.DimensionsY = 409891;
  wraps.LayerCount = 7623851;
  const struct {
    const char* name;
    BuildingData saved;
    const char* message;
  } cases[] = {
      {"another building's size", MakeBuilding(2, 2, 1, 1),
       "buildProgress: the saved site is 2 x 2 cells with 3 layers (1 diggable); \"two\" is 5 x 2 cells with 4 layers "
       "(1 diggable)"},
      {"beyond the bounds", wraps, "buildProgress: DimensionsX is 11806113; a building has at most 64 cells per side"},
  };
  // The first case is a well-formed building, refused only because its size differs from its
  // level's. Both end with the 5 x 2 house of 4 layers.
  for (const auto& c : cases) {
    engine::LogCapture log;
    SaveTable table;
    table.Set("buildProgress", WriteBuilding(c.saved));
    table.Set("currentBuildID", 1);
    DigManager& dig = ThreeHouses();
    dig.Load(LoadDataWrapper(table));
    EXPECT_TRUE(log.Contains(c.message)) << c.name;
    EXPECT_TRUE(log.Contains("laying out \"two\" afresh.")) << c.name;
    EXPECT_EQ(dig.GetDimensions().x, 5) << c.name;
    EXPECT_EQ(dig.LayerCount(), 4) << c.name;
    scene().Clear();
  }
}

// A level as start-up hands it out: its file's read kept with it.
BuildingInfo Kept(BuildingInfo info) {
  info.Data = BuildingManager::Prepare(info.Data.name, info.Data.text);
  return info;
}

// The levels as start-up hands them out, each file parsed once and kept: a new game's first
// building and the check of saved progress against its level read no building file again.
TEST_F(DigManagerTest, LayingOutAndRestoringParseNoLevelFileAgain) {
  const std::vector<BuildingInfo> levels = {Kept(Info("one", House())), Kept(Info("two", MakeBuilding(2, 2, 1, 1)))};
  {
    DigManager& dig = MakeSite(levels);
    // The count already includes earlier parses, such as those made by Kept, so only the
    // difference from here on is checked.
    const std::uint64_t before = BuildingTextsParsed();
    dig.LoadDefault();
    EXPECT_EQ(BuildingTextsParsed() - before, 0u);
    EXPECT_EQ(dig.BlockCount(), 30);
    scene().Clear();
  }
  SaveTable table;
  table.Set("buildProgress", WriteBuilding(MakeBuilding(2, 2, 1, 1)));
  table.Set("currentBuildID", 1);
  DigManager& dig = MakeSite(levels);
  const std::uint64_t before = BuildingTextsParsed();
  dig.Load(LoadDataWrapper(table));
  EXPECT_EQ(BuildingTextsParsed() - before, 1u);  // the saved progress alone
  EXPECT_TRUE(dig.CheckReady());
  EXPECT_EQ(dig.GetDimensions().x, 2);
}

// Saved progress read ahead (while the store checks the file) is what Load lays out: read once.
// Forgotten, or read from another table before the load, it is read again from the table given.
TEST_F(DigManagerTest, ProgressReadAheadIsLaidOutWithoutReadingItAgain) {
  const std::vector<BuildingInfo> levels = {Kept(Info("one", House())), Kept(Info("two", MakeBuilding(2, 2, 1, 1)))};
  SaveTable table;
  table.Set("buildProgress", WriteBuilding(MakeBuilding(2, 2, 1, 1)));
  table.Set("currentBuildID", 1);
  // Read ahead, the text is parsed by PrepareLoad and Load adds nothing: 1. Once forgotten, that
  // parse is wasted and Load makes its own: 2.
  const struct {
    const char* name;
    bool forget;
    std::uint64_t reads;
  } cases[] = {{"read ahead", false, 1}, {"read ahead and forgotten", true, 2}};
  for (const auto& c : cases) {
    DigManager& dig = MakeSite(levels);
    const std::uint64_t before = BuildingTextsParsed();
    dig.PrepareLoad(LoadDataWrapper(table));
    if (c.forget) dig.ForgetLoad();
    dig.Load(LoadDataWrapper(table));
    EXPECT_EQ(BuildingTextsParsed() - before, c.reads) << c.name;
    EXPECT_TRUE(dig.CheckReady()) << c.name;
    EXPECT_EQ(dig.GetDimensions().x, 2) << c.name;
    scene().Clear();
  }
  // A preparation is used once: the next load reads its own table.
  DigManager& dig = MakeSite(levels);
  dig.PrepareLoad(LoadDataWrapper(table));
  dig.Load(LoadDataWrapper(table));
  // The second load gets a table whose progress cannot be parsed. A leftover preparation would lay
  // out the good building without a word, so the logged message shows that this table was read.
  SaveTable broken = table;
  broken.Set("buildProgress", std::string("{"));
  engine::LogCapture log;
  dig.Reset();
  dig.Load(LoadDataWrapper(broken));
  EXPECT_TRUE(log.Contains("Saved building progress is malformed")) << "the second load read its own table";
}

TEST_F(DigManagerTest, SavedBuildNumberIsClampedIntoTheProgression) {
  engine::LogCapture log;
  // Three levels allow 0 to 2, so 7 becomes 2 and -3 becomes 0. The houses are the same size, so
  // the saved progress fits whichever level is chosen.
  for (int saved : {7, -3}) {
    SaveTable table;
    table.Set("currentBuildID", saved);
    DigManager& dig = ThreeHouses();
    table.Set("buildProgress", WriteBuilding(House()));
    dig.Load(LoadDataWrapper(table));
    EXPECT_EQ(dig.BuildID(), saved > 0 ? 2 : 0);
    scene().Clear();
  }
  EXPECT_TRUE(log.Contains("Saved building number 7 is not in the list; using 2."));
}

TEST_F(DigManagerTest, MalformedBuildingLeavesTheSiteAsItWas) {
  DigManager& dig = ThreeHouses();
  dig.LoadDefault();
  engine::LogCapture log;
  BuildingData bad = MakeBuilding(2, 2, 0, 1);
  // Column 9 in a grid of two. The record is well inside the list, so the check has to come before
  // the standing site is touched: width 5 and 30 blocks must remain.
  bad.Blocks[3].GridX = 9;
  EXPECT_FALSE(dig.Load(bad));
  EXPECT_FALSE(dig.Load(TextAsset{"garbage", "not json"}));
  EXPECT_TRUE(log.Contains("building: record 3: GridX 9 is outside the grid (0 to 1)"));
  EXPECT_TRUE(log.Contains("garbage: JSON does not parse"));
  EXPECT_EQ(dig.GetDimensions().x, 5);
  EXPECT_EQ(dig.BlockCount(), 30);
}

TEST_F(DigManagerTest, BarIsFullForABuildingWithNothingToDo) {
  // Just a base, which needs no work. The bar's share would be 0 / 0, and it has to read as full.
  DigManager& dig = MakeSite({Info("plinth", MakeBuilding(2, 2, 0, 0))});
  dig.LoadDefault();
  EXPECT_EQ(dig.BlockCount(), 0);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1);
}

TEST_F(DigManagerTest, LayOutPlacesBlocksAndTintsThemByTheirRecords) {
  BuildingData d = MakeBuilding(3, 2, 2, 1, site_test::kSoil, site_test::kGlass, [](BlockData& b) {
    b.Rotation = 90;
    if (b.GridZ == 1) b.hexColour = "FF000010";
    if (b.GridZ == -2) b.hexColour = "";
  });
  DigManager& dig = MakeSite({Info("glass", d)});
  dig.LoadDefault();
  Frames(1);
  const Block* top = dig.GetBlock(0, 0, 1);  // GridZ -2: layer index 0, height 2
  // Cells are centred on the site: of three in x, cell 0 stands at 0 - 1 = -1; of two in y, cell 1
  // stands at 1 - 0.5 = 0.5. The block's middle is half a unit below its height of 2.
  EXPECT_EQ(top->Owner().transform.LocalPosition(), engine::Vec3(-1, 1.5f, 0.5f));
  EXPECT_EQ(top->GridPosition(), (GridPos{0, 1, 0}));
  EXPECT_TRUE(engine::NearlyEqual(top->Owner().GetComponentInChildren<engine::MeshRenderer>()->colour,
                                  *engine::Colour::ParseHtml("#8B5A2B")));  // the template's tint
  const Block* pane = dig.GetBlock(3, 2, 0);
  EXPECT_EQ(pane->Owner().transform.LocalPosition(), engine::Vec3(1, 0.5f, -0.5f));
  // The record's FF000010 carries an alpha of 16 / 255, about 0.06. The pane must ignore it and
  // keep 180 / 255, about 0.71.
  const auto* look = pane->Owner().GetComponentInChildren<engine::MeshRenderer>();
  // Red from the file, transparency from the glass.
  EXPECT_TRUE(engine::NearlyEqual(look->colour, {1, 0, 0, 0xB4 / 255.0f}, 1e-3f));
  EXPECT_FLOAT_EQ(dig.GetBlock(1, 0, 0)->Strength, 2);
}

TEST_F(DigManagerTest, KeysKAndRChangeTheGameSpeedAndSayWhatItBecame) {
  ThreeHouses();
  std::vector<float> told;
  const auto token = cobbleton::TimeBooster::OnTimeScaleUpdated.Add([&](float s) { told.push_back(s); });
  runtime.input.QueueKey(engine::Key::K, true);
  Frames(1);
  // Release and new press arrive within one frame and still count as a second press: the speed
  // goes from 1 to 2 to 3. R then returns it to 1, and listeners hear each new value.
  runtime.input.QueueKey(engine::Key::K, false);
  runtime.input.QueueKey(engine::Key::K, true);
  Frames(1);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 3);
  runtime.input.QueueKey(engine::Key::R, true);
  Frames(1);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 1);
  EXPECT_EQ(told, (std::vector<float>{2, 3, 1}));
  // The listener writes to a local vector, while the event is static and outlives the test. Left
  // in place, the next change of speed would write to a vector that is gone.
  cobbleton::TimeBooster::OnTimeScaleUpdated.Remove(token);
}

}  // namespace
