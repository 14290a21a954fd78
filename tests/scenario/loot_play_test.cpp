// A player's path through a card box: the account levels up to the level whose reward is a
// box, the claim opens it, the box is tapped and its cards revealed with the next button, and
// the cards are found in the collection with the progress they gave. The development key opens
// a box too.
#include <map>
#include <string>

#include "app/play_script.h"
#include "builders/builder_card.h"
#include "builders/builder_interface.h"
#include "builders/builder_manager.h"
#include "builders/loot_box_interface.h"
#include "builders/loot_box_manager.h"
#include "common/game_fixture.h"
#include "economy/progression_manager.h"
#include "ui/pagination.h"
#include "ui/ui_manager.h"

using namespace cobbleton;

namespace {

class LootPlayTest : public testing_support::GameTest {
 protected:
  void Play(const std::string& text) {
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.line << ": " << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  static BuilderManager& Roster() { return *BuilderManager::Instance(); }
  LootBoxDisplay& Display() { return *LootBoxManager::Instance()->boxDisplay.Get(); }
  bool LevelUpShown() { return scene().Find("LevelUpCanvas/LevelUpScreen")->ActiveSelf(); }
  std::map<int, int> Cards() {
    std::map<int, int> out;
    for (const BuilderData& b : Roster().builders) out[b.ID()] = b.xp;
    return out;
  }
  BuilderCollectionDisplay& Collection() { return *Roster().collectionDisplay.Get(); }

  app::PlayScript script;
};

TEST_F(LootPlayTest, ALevelUpBoxIsTappedThroughAndItsCardsAreInTheCollection) {
  StartGame();
  Play("wait 1\n");
  const std::map<int, int> before = Cards();
  // Level by level up to the first level whose reward is a box.
  for (int i = 0; i < 6 && !Display().Owner().ActiveSelf(); ++i) {
    ProgressionManager::Instance()->AddXP(80, false);
    for (int s = 0; s < 10 && !LevelUpShown(); ++s) Play("wait 1\n");
    ASSERT_TRUE(LevelUpShown());
    Play("wait 1\nclick ClaimButton\nwait 0.5\n");
  }
  ASSERT_TRUE(Display().Owner().ActiveSelf()) << "the claim opened the box";
  EXPECT_EQ(UIManager::Instance()->currentView, View::Loot);
  EXPECT_EQ(LootBoxManager::Instance()->BoxesOpened(), 1);
  const int cards = Display().totalCardCount;
  EXPECT_EQ(cards, LootBoxManager::Instance()->lootBoxes[0].CardAmount);
  EXPECT_EQ(Display().instructionLabel->text, "Tap to open...");

  // The cards count already; the reveal shows them one by one.
  const std::map<int, int> after = Cards();
  int gained = 0;
  for (const auto& [id, xp] : after) gained += xp - before.at(id);
  EXPECT_EQ(gained, cards);

  Play(std::string("click ") + loot_ui::kBox + "\nwait 1.5\n");
  EXPECT_EQ(Display().countLabel->text, "1 / " + std::to_string(cards));
  for (int c = 1; c < cards; ++c) Play(std::string("click ") + loot_ui::kNextButton + "\nwait 1.5\n");
  EXPECT_EQ(Display().countLabel->text, std::to_string(cards) + " / " + std::to_string(cards));
  Play(std::string("click ") + loot_ui::kNextButton + "\nwait 0.5\n");
  EXPECT_FALSE(Display().Owner().ActiveSelf());
  EXPECT_EQ(UIManager::Instance()->currentView, View::Gameplay);

  // In the collection, every drawn builder is found with its cards.
  Play("click CollectionButton\nwait 0.5\n");
  ASSERT_TRUE(Collection().Owner().ActiveSelf());
  const auto& sorted = Roster().GetSortedBuilders();
  int checked = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const BuilderData& record = *sorted[i];
    if (after.at(record.ID()) == before.at(record.ID())) continue;
    const LootBoxCard& card = *Collection().builderCards[i].Get();
    EXPECT_EQ(card.nameLabel->text, record.name);
    EXPECT_EQ(card.progressLabel->text, std::to_string(record.xp) + " / " + std::to_string(record.XPThreshold()));
    EXPECT_FALSE(card.preview->Silhouette());
    ++checked;
  }
  EXPECT_GE(checked, 1);
  Play(std::string("click ") + roster_ui::kCloseCollection + "\nwait 0.5\n");
  EXPECT_FALSE(Collection().Owner().ActiveSelf());
}

TEST_F(LootPlayTest, TheDevelopmentKeyOpensABoxAndTheBackKeyRevealsItToTheEnd) {
  StartGame();
  Play("wait 1\nkey F6\nwait 0.5\n");
  ASSERT_TRUE(Display().Owner().ActiveSelf());
  const int cards = Display().totalCardCount;
  for (int c = 0; c < cards; ++c) {
    Play("key Escape\nwait 1.2\n");
    EXPECT_TRUE(Display().Owner().ActiveSelf()) << "the back key shows the next card, it does not close";
  }
  EXPECT_EQ(Display().openedCount, cards);
  Play("key Escape\nwait 0.5\n");
  EXPECT_FALSE(Display().Owner().ActiveSelf());
  EXPECT_FALSE(runtime->QuitRequested());
}

}  // namespace
