// The simulator's player and the card boxes: in a long run every box a level-up grants is
// tapped through, and the summary counts the boxes and their cards by rarity.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <sstream>

#include "app/sim_run.h"
#include "builders/loot_box_display.h"
#include "builders/loot_box_manager.h"
#include "common/sim_fixture.h"
#include "engine/files/files.h"
#include "frame/save_manager.h"

namespace {

using LootSim = testing_support::SimRunTest;

TEST_F(LootSim, TheAutoplayerTapsThroughEveryBoxAndTheSummaryCountsItsCards) {
  app::SimOptions o;
  o.minutes = 120;
  o.seed = 11;
  // At the end of the run no box is left half shown.
  bool showing = true;
  o.stopRequested = [&showing] {
    const auto* boxes = cobbleton::LootBoxManager::Instance();
    const auto* display = boxes ? boxes->boxDisplay.Get() : nullptr;
    showing = display && display->Owner().ActiveInHierarchy();
    return false;
  };
  const app::SimSummary s = Run(o);

  EXPECT_GE(s.boxesOpened, 2);
  EXPECT_EQ(std::accumulate(s.cardsByRarity.begin(), s.cardsByRarity.end(), 0), s.cardsDrawn);
  EXPECT_GE(s.cardsDrawn, 3 * s.boxesOpened);
  EXPECT_EQ(s.cardsByRarity[0], 0) << "no box draws the basic builder";
  EXPECT_FALSE(showing);
  const auto j = s.ToJson();
  EXPECT_EQ(j["boxes_opened"], s.boxesOpened);
  EXPECT_EQ(j["cards_drawn"], s.cardsDrawn);
  ASSERT_TRUE(j["cards_by_rarity"].is_object());
  for (const char* name : {"Default", "Common", "Rare", "Epic", "Legendary"}) EXPECT_TRUE(j["cards_by_rarity"].contains(name)) << name;
  EXPECT_GT(s.buildersUnlocked, 1) << "the cards found builders";
}

}  // namespace
