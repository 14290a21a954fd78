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
  const int done = DigManager::Instance()->CompletedCount();
  runtime->Quit();
  StartGame();
  Seconds(1);
  EXPECT_DOUBLE_EQ(ResourceManager::Instance()->GetAmount(Resource::Gold), 625);
  EXPECT_EQ(DigManager::Instance()->CompletedCount(), done);
  EXPECT_TRUE(DigManager::Instance()->GetBlock(0, 0, 0)->Complete());
}

}  // namespace
