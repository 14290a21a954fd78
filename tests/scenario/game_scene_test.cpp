/*
 * Runs the real game scene through the shared fixture and checks a site's life from first layout
 * to the next building. Each test starts the game, lets some seconds pass, then reads the
 * managers' singletons and the scene's objects. State carries over a restart only through what
 * quitting saves, so values to compare are copied out before Quit.
 */
#include "builders/builder_controller.h"
#include "builders/builder_portal.h"
#include "common/game_fixture.h"
#include "economy/resource_manager.h"
#include "engine/ui/widgets.h"
#include "site/dig_manager.h"

using namespace cobbleton;

namespace {

using GameSceneTest = testing_support::GameTest;

TEST_F(GameSceneTest, ANewGameLaysOutTheFirstBuildingAndShowsTheStartingBalance) {
  StartGame();
  Seconds(1);
  DigManager* site = DigManager::Instance();
  ASSERT_NE(site, nullptr);
  EXPECT_GT(site->LayerCount(), 0);
  EXPECT_TRUE(site->CheckReady());
  EXPECT_EQ(site->BuildID(), 0);
  EXPECT_DOUBLE_EQ(ResourceManager::Instance()->GetAmount(Resource::Gold), 600);
  auto* gold = scene().Find("Canvas/GoldPanel/GoldLabel");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->GetComponent<engine::Label>()->text, "600");
  EXPECT_FALSE(scene().Find("Canvas/NextBuildingButton")->ActiveSelf());
}

TEST_F(GameSceneTest, QuittingSavesAndTheNextStartContinuesTheSameSite) {
  StartGame();
  Seconds(1);
  ResourceManager::Instance()->AddResource(Resource::Gold, 25);
  DigManager::Instance()->GetBlock(0, 0, 0)->SetComplete();
  // Counted after the block is completed and before quitting, so the restored site must include
  // that block. The gold is likewise exact: 600 at the start plus 25 is 625.
  const int done = DigManager::Instance()->CompletedCount();
  runtime->Quit();
  StartGame();
  Seconds(1);
  EXPECT_DOUBLE_EQ(ResourceManager::Instance()->GetAmount(Resource::Gold), 625);
  EXPECT_EQ(DigManager::Instance()->CompletedCount(), done);
  EXPECT_TRUE(DigManager::Instance()->GetBlock(0, 0, 0)->Complete());
}

// A finished building: the portal opens over it and takes the builders on the site; the next
// building has builders again.
TEST_F(GameSceneTest, TheFinishedBuildingsPortalTakesTheSiteBuildersAndTheNextBuildingHasItsOwn) {
  StartGame();
  Seconds(1);
  DigManager* site = DigManager::Instance();
  ASSERT_NE(site, nullptr);
  // Counts only builders parented under the site, leaving out those already marked for
  // destruction, which a search may still find.
  const auto onSite = [&] {
    int n = 0;
    for (const BuilderController* b : scene().FindAllObjectsOfType<BuilderController>())
      n += !b->Owner().DestroyPending() && b->Owner().IsChildOf(&site->Owner()) ? 1 : 0;
    return n;
  };
  ASSERT_GT(onSite(), 0);
  // Gives each unfinished diggable or buildable block its full strength in one go, so the building
  // finishes without waiting for the builders.
  for (int layer = 0; layer < site->LayerCount(); ++layer)
    for (const auto& column : site->GetBlocksForLayer(layer))
      for (Block* b : column)
        if (b && !b->Complete() && (b->Type == BlockType::Diggable || b->Type == BlockType::Buildable)) b->Interact(b->Strength);
  Seconds(0.5);
  ASSERT_TRUE(site->CheckFullyComplete());
  const auto portals = scene().FindAllObjectsOfType<BuilderPortal>();
  ASSERT_EQ(portals.size(), 1u);
  EXPECT_TRUE(portals.front()->Owner().ActiveInHierarchy()) << "the portal opens";
  Seconds(5);
  EXPECT_EQ(onSite(), 0) << "the portal took them";
  // The portal is switched off rather than destroyed, so the pointer found before the wait still
  // serves here.
  EXPECT_FALSE(portals.front()->Owner().ActiveSelf()) << "and closed";
  site->StartNextBuilding();
  Seconds(5);
  EXPECT_EQ(site->BuildID(), 1);
  EXPECT_GT(onSite(), 0) << "the next building has builders again";
}

}  // namespace
