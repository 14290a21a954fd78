/*
 * Runs the automatic player against a started game, one Tick at a time, and reads the outcome back
 * from the builder roster and the player's own counters. Cards are handed out directly, so each
 * Tick has a known best choice. One test follows levelling and slot filling, the other a finished
 * building, where the slots must stay as they are.
 */
#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "builders/builder_manager.h"
#include "common/game_fixture.h"
#include "site/dig_manager.h"

using namespace cobbleton;

namespace {

using AutoplayerTest = testing_support::GameTest;

// Looks the builder up anew on each call and dereferences the result unchecked: the game must be
// started and the name one the roster has.
BuilderData& Named(const char* name) { return *BuilderManager::Instance()->GetBuilderData(name); }

TEST_F(AutoplayerTest, FillsTheOpenSlotsWithTheBestFreeBuildersAndLevelsThoseWithCardsEnough) {
  StartGame();
  Seconds(1);
  BuilderManager& roster = *BuilderManager::Instance();
  while (roster.UnlockedSlotCount() < 2) roster.UnlockSlot();
  // One card makes a builder available but leaves it at level 0.
  roster.AddBuilderXP(Named("Digby").ID(), 1);
  roster.AddBuilderXP(Named("Hazel").ID(), 1);
  roster.AddBuilderXP(Named("Cobb").ID(), 25);

  app::Autoplayer player(*runtime);
  player.Tick();
  EXPECT_EQ(Named("Cobb").level, 1);
  EXPECT_EQ(Named("Cobb").xp, 15) << "25 cards: one level, the rest towards the next";
  EXPECT_EQ(player.LevelUps(), 1);
  // Cobb is Rare; of the two Common builders of level 0, Digby comes first by name.
  EXPECT_EQ(roster.Slots()[0]->CurrentID(), Named("Cobb").ID());
  EXPECT_EQ(roster.Slots()[1]->CurrentID(), Named("Digby").ID());
  EXPECT_EQ(player.SlotChanges(), 2);

  // Nothing better: nothing changes. A better builder found later takes the weaker slot.
  player.Tick();
  EXPECT_EQ(player.SlotChanges(), 2);
  roster.AddBuilderXP(Named("Willow").ID(), 1);
  player.Tick();
  // Willow goes in front, Cobb moves down to the second slot and Digby, the weakest of the three,
  // drops out.
  EXPECT_EQ(roster.Slots()[0]->CurrentID(), Named("Willow").ID());
  EXPECT_EQ(roster.Slots()[1]->CurrentID(), Named("Cobb").ID());
  EXPECT_FALSE(Named("Digby").inUse);
}

TEST_F(AutoplayerTest, LeavesTheSlotsAloneWhileTheBuildingIsFinished) {
  StartGame();
  Seconds(1);
  BuilderManager& roster = *BuilderManager::Instance();
  roster.AddBuilderXP(Named("Cobb").ID(), 1);
  DigManager& site = *DigManager::Instance();
  for (int l = 0; l < site.LayerCount(); ++l)
    for (auto& column : site.GetBlocksForLayer(l))
      for (Block* b : column) b->SetComplete();
  site.CheckDigComplete();
  ASSERT_TRUE(site.Completed());
  // With a free builder and open slots at hand, only the finished building can hold the player
  // back.
  for (const auto& slot : roster.Slots()) slot->SetUnlocked(true);
  app::Autoplayer player(*runtime);
  player.Tick();
  EXPECT_EQ(player.SlotChanges(), 0);
  EXPECT_FALSE(Named("Cobb").inUse);
}

}  // namespace
