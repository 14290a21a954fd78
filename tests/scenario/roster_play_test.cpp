// A player's path through the roster: cards in hand (the development key F5 gives one of
// every builder), a builder chosen for a slot from its selection panel, then the collection
// opened from the HUD and paged through with the arrows, a swipe and the dots, a builder
// levelled from it, and the window closed with the back key.
#include <fstream>

#include "app/play_script.h"
#include "builders/builder_card.h"
#include "builders/builder_interface.h"
#include "builders/builder_manager.h"
#include "common/game_fixture.h"
#include "engine/json.h"
#include "site/dig_manager.h"
#include "tests/scenario/roster_script_fixture.h"
#include "ui/pagination.h"
#include "ui/ui_manager.h"

using namespace cobbleton;

namespace {

class RosterPlayTest : public scenario_test::RosterScriptTest {
 protected:
  BuilderCollectionDisplay& Collection() {
    return *scene().Find(std::string(roster_ui::kCanvas) + "/" + roster_ui::kCollectionWindow)->GetComponent<BuilderCollectionDisplay>();
  }
  int Page() { return Collection().pagination->Control()->CurrentPage(); }
  std::string ShownName() { return Roster().GetSortedBuilders()[static_cast<std::size_t>(Page())]->name; }
};

TEST_F(RosterPlayTest, ChoosingABuilderForASlotPutsItOnTheSite) {
  StartGame();
  Play("wait 1\nkey F5\n");
  ASSERT_GE(Roster().UnlockedSlotCount(), 1) << "a new game opens a slot with the basic builder";
  BuilderSlot& slot = *Roster().Slots()[0].Get();
  ASSERT_EQ(slot.CurrentID(), 0);

  Play("click Slot1\n");
  EXPECT_TRUE(scene().Find(std::string(roster_ui::kCanvas) + "/" + roster_ui::kSelectionPanel)->ActiveSelf());
  Play("click OptionDigby\nwait 1\n");
  EXPECT_EQ(slot.CurrentID(), Named("Digby").ID());
  EXPECT_TRUE(Named("Digby").inUse);
  EXPECT_FALSE(scene().Find(std::string(roster_ui::kCanvas) + "/" + roster_ui::kSelectionPanel)->ActiveSelf());
  // The slot shows the chosen builder, at work on the site.
  EXPECT_TRUE(slot.Current->Owner().IsChildOf(&DigManager::Instance()->Owner()));
  EXPECT_TRUE(slot.Current->isSetup);

  // Digby now shows in use when the panel opens again; the basic builder is offered.
  Play("click Slot1\n");
  const auto* digby = scene().FindObjectOfType<BuilderSelectButton>();
  for (auto* entry : scene().FindAllObjectsOfType<BuilderSelectButton>())
    if (entry->builderID == Named("Digby").ID()) digby = entry;
  EXPECT_TRUE(digby->inUseIndicator->ActiveSelf());
  Play("click OptionBuilder\nwait 1\n");
  EXPECT_EQ(slot.CurrentID(), 0);
  EXPECT_FALSE(Named("Digby").inUse);
}

TEST_F(RosterPlayTest, TheCollectionPagesThroughEveryBuilderAndLevelsOneUp) {
  StartGame();
  std::string cards = "wait 1\n";
  for (int i = 0; i < 10; ++i) cards += "key F5\n";
  Play(cards);
  Play("click CollectionButton\nwait 0.5\n");
  ASSERT_TRUE(Collection().Owner().ActiveSelf());
  EXPECT_EQ(UIManager::Instance()->currentView, View::Loot);
  EXPECT_FALSE(scene().Find(std::string("Canvas/") + roster_ui::kSlotBar)->ActiveSelf()) << "the slots wait in the site's view";
  const int pages = static_cast<int>(Roster().GetSortedBuilders().size());
  EXPECT_EQ(Collection().pagination->CurrentTotalPages(), pages);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Collection().buttonTitleLabel->text, "NO UPGRADE");

  // The arrow, then a swipe to the left: two of the same rarity, in name order.
  Play("click NextPage\nwait 1\n");
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(ShownName(), "Bramble");
  EXPECT_EQ(Collection().buttonInfoLabel->text, "Requires x10 Bramble cards");
  Play("drag 400 450 150 450 0.3\nwait 1\n");
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(ShownName(), "Digby");

  // Digby has ten cards: the upgrade button levels him.
  ASSERT_TRUE(Collection().upgradeButton->interactable);
  Play("click UpgradeButton\nwait 1\n");
  EXPECT_EQ(Named("Digby").level, 1);
  EXPECT_EQ(Named("Digby").xp, 0);
  EXPECT_EQ(Collection().buttonInfoLabel->text, "Requires x20 Digby cards");
  EXPECT_EQ(Collection().builderCards[2]->levelLabel->text, "Level 2");

  // The last dot, then the arrow back.
  auto& dots = *scene().FindObjectOfType<Pagination::PaginationIndexDisplay>();
  ASSERT_EQ(static_cast<int>(dots.paginationIndexElements.size()), pages);
  const auto last = engine::Ui::ComputeRect(dots.paginationIndexElements.back()->Owner(), runtime->input.ScreenSize());
  Play("tap " + std::to_string(static_cast<int>(last->Center().x)) + " " +
       std::to_string(static_cast<int>(960 - last->Center().y)) + "\nwait 1.5\n");
  EXPECT_EQ(Page(), pages - 1);
  EXPECT_EQ(ShownName(), "Starlight");
  Play("click PreviousPage\nwait 1\n");
  EXPECT_EQ(Page(), pages - 2);

  Play("key Escape\nwait 0.2\n");
  EXPECT_FALSE(Collection().Owner().ActiveSelf());
  EXPECT_EQ(UIManager::Instance()->currentView, View::Gameplay);
  EXPECT_TRUE(scene().Find(std::string("Canvas/") + roster_ui::kSlotBar)->ActiveSelf());
  EXPECT_FALSE(runtime->QuitRequested());
}

TEST_F(RosterPlayTest, TheRosterAndItsSlotsComeBackInTheNextSession) {
  StartGame();
  Play("wait 1\nkey F5\nkey F5\nclick Slot1\nclick OptionCobb\nwait 1\n");
  ASSERT_EQ(Roster().Slots()[0]->CurrentID(), Named("Cobb").ID());
  runtime->Quit();
  StartGame();
  Play("wait 1\n");
  EXPECT_EQ(Named("Cobb").xp, 2);
  EXPECT_EQ(Named("Digby").xp, 2);
  EXPECT_EQ(Roster().Slots()[0]->CurrentID(), Named("Cobb").ID());
  EXPECT_TRUE(Named("Cobb").inUse);
}

TEST_F(RosterPlayTest, TheNextBuildingStartsWithTheBasicBuilderAndKeepsTheCards) {
  StartGame();
  Play("wait 1\nkey F5\nclick Slot1\nclick OptionWillow\nwait 1\n");
  ASSERT_TRUE(Named("Willow").inUse);
  Play("key F4\nwait 1\n");  // on to the next building
  ASSERT_EQ(DigManager::Instance()->BuildID(), 1);
  EXPECT_FALSE(Named("Willow").inUse);
  EXPECT_EQ(Named("Willow").xp, 1);
  EXPECT_EQ(Roster().Slots()[0]->CurrentID(), 0);
}

TEST_F(RosterPlayTest, TheDevelopmentOverridePlacesItsBuildersInUnlockedSlots) {
  GameOptions options;
  options.builders = 5;
  StartGame(options);
  Play("wait 2\n");
  EXPECT_EQ(Roster().UnlockedSlotCount(), 5);
  EXPECT_EQ(DigManager::Instance()->BuilderCount(), 5u);
  Play("key F4\nwait 1\n");
  EXPECT_EQ(Roster().UnlockedSlotCount(), 5);
  for (const auto& slot : Roster().Slots()) EXPECT_EQ(slot->CurrentID(), 0);
}

}  // namespace
