// Card boxes: the pool and the draws of a box kind, the shares of the shipped kinds over many
// boxes, the box content's checks, and the loot view revealing the cards of one box after
// another on the small roster (Builder, Digby and Alder Common, Rook Rare, Star Legendary and
// exclusive).
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "builders/loot_box_content.h"
#include "builders/loot_box_display.h"
#include "builders/loot_box_interface.h"
#include "builders/loot_box_manager.h"
#include "builders/roster_content.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "scene/game_scene.h"
#include "tests/builders/roster_fixture.h"
#include "ui/ui_manager.h"

namespace builders_test {
namespace {

using cobbleton::BuilderRarity;
using cobbleton::LootBoxData;
using cobbleton::LootDistribution;

// Sets only the fields the draw tests need; the rest keep the defaults of LootBoxData. No content
// check runs on it, so a test may ask for more cards than the pool can give.
LootBoxData Box(int cards, std::vector<LootDistribution> distributions) {
  LootBoxData box;
  box.name = "Test box";
  box.CardAmount = cards;
  box.Distributions = std::move(distributions);
  return box;
}

// Rare: 5 and 6; Epic: 7, 8 and 9; Common: 1, 2 and 3; nothing Legendary.
cobbleton::RarityPools Pools() {
  cobbleton::RarityPools pools;
  // Lists are indexed by the numeric value of the rarity. No id stands in two lists, so an id in a
  // pool also tells which rarity it came from, and the rarities not set here stay empty.
  pools[static_cast<std::size_t>(BuilderRarity::Common)] = {1, 2, 3};
  pools[static_cast<std::size_t>(BuilderRarity::Rare)] = {5, 6};
  pools[static_cast<std::size_t>(BuilderRarity::Epic)] = {7, 8, 9};
  return pools;
}

// Turns a list into counts per id, so two lists compare equal when they hold the same ids equally
// often, in whatever order: {5, 6, 5} and {6, 5, 5} both give 5 twice and 6 once.
std::map<int, int> Tally(const std::vector<int>& ids) {
  std::map<int, int> out;
  for (int id : ids) ++out[id];
  return out;
}

// --- the pool --------------------------------------------------------------------------------

struct PoolCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // characters GoogleTest accepts there.
  const char* name;
  std::vector<LootDistribution> distributions;
};

class PoolTest : public ::testing::TestWithParam<PoolCase> {};

// Walks the pool once with the cursor at, one distribution after another. Five Rare over {5, 6}
// must read 5, 6, 5, 6 (5 / 2 = 2 whole copies) and then one more entry (5 % 2 = 1) that is either
// id.
TEST_P(PoolTest, HoldsNumberToIncludePerDistributionEveryBuilderEquallyAndTheRemainderAtRandom) {
  const cobbleton::RarityPools pools = Pools();
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random random(seed);
    const std::vector<int> pool = cobbleton::BuildPool(Box(0, GetParam().distributions), pools, random);
    std::size_t at = 0;
    for (const LootDistribution& d : GetParam().distributions) {
      const std::vector<int>& ids = pools[static_cast<std::size_t>(d.Rarity)];
      // Used as a divisor below, so a case may only name rarities that have ids in Pools();
      // Legendary would divide by zero.
      const int count = static_cast<int>(ids.size());
      // An ASSERT, since the loops below index the pool without a bounds check and a pool that is
      // too short must end the test first.
      ASSERT_LE(at + static_cast<std::size_t>(d.NumberToInclude), pool.size());
      // The whole list n / count times in roster order, then n mod count picks of the rarity.
      for (int k = 0; k < d.NumberToInclude / count; ++k)
        for (int id : ids) EXPECT_EQ(pool[at++], id) << "seed " << seed;
      // The seed decides which ids fill the remainder, so only their membership in the rarity can
      // be checked, not their value or order.
      for (int k = 0; k < d.NumberToInclude % count; ++k)
        EXPECT_NE(std::find(ids.begin(), ids.end(), pool[at++]), ids.end()) << "seed " << seed;
    }
    // The cursor must have reached the end: entries beyond the sum of the shares would otherwise
    // pass unnoticed.
    EXPECT_EQ(at, pool.size()) << "seed " << seed;
  }
}

// The cases cover whole copies with a remainder (5 over 2), a remainder alone (2 over 3), two
// shares in a row where the second divides evenly (4 over 2), and a share of zero, after which the
// next share must start at the same place.
INSTANTIATE_TEST_SUITE_P(
    Distributions, PoolTest,
    ::testing::Values(PoolCase{"FiveRareOverTwo", {{BuilderRarity::Rare, 5}}},
                      PoolCase{"TwoEpicOverThree", {{BuilderRarity::Epic, 2}}},
                      PoolCase{"SevenCommonThenFourRare", {{BuilderRarity::Common, 7}, {BuilderRarity::Rare, 4}}},
                      PoolCase{"NoneOfAShare", {{BuilderRarity::Rare, 0}, {BuilderRarity::Epic, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two over three leaves no whole copy (2 / 3 = 0), so both entries are random picks. With even
// odds they match about one time in three, so sixty seeds are ample to see both outcomes.
TEST(LootDraw, TwoEpicOverThreeAreDrawnWithReplacementSoTheSameOneMayComeTwice) {
  bool same = false, different = false;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    engine::Random random(seed);
    const auto pool = cobbleton::BuildPool(Box(0, {{BuilderRarity::Epic, 2}}), Pools(), random);
    ASSERT_EQ(pool.size(), 2u);
    (pool[0] == pool[1] ? same : different) = true;
  }
  EXPECT_TRUE(same);
  EXPECT_TRUE(different);
}

// The box asks for as many cards as its pool holds, so whatever the order, the cards must be the
// pool itself. Taking the very last entry does not yet count as running dry.
TEST(LootDraw, DrawsAreWithoutReplacementSoAFullDrawTakesThePoolExactly) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random random(seed);
    const auto draw = cobbleton::DrawBox(Box(5, {{BuilderRarity::Rare, 5}}), Pools(), random);
    EXPECT_EQ(draw.cards.size(), 5u);
    EXPECT_EQ(Tally(draw.cards), Tally(draw.pool)) << "seed " << seed;
    EXPECT_FALSE(draw.ranDry);
  }
}

// Legendary has no ids here, so its share of 3 adds nothing and the pool is just the 2 Rare. Of
// the 4 cards asked for only 2 come, and the draw reports both the empty rarity and the dry pool.
TEST(LootDraw, ARarityWithNoBuilderAddsNothingAndAPoolThatRunsDryStopsTheBox) {
  engine::Random random(3);
  const auto draw = cobbleton::DrawBox(Box(4, {{BuilderRarity::Legendary, 3}, {BuilderRarity::Rare, 2}}), Pools(), random);
  EXPECT_EQ(draw.pool.size(), 2u);
  EXPECT_EQ(draw.emptyRarities, std::vector<BuilderRarity>{BuilderRarity::Legendary});
  EXPECT_EQ(draw.cards.size(), 2u);
  EXPECT_TRUE(draw.ranDry);
}

// --- the shipped kinds over many boxes -------------------------------------------------------

TEST(LootShares, OverTenThousandBoxesOfEveryShippedKindEachRarityComesAtItsShareWithinOnePercent) {
  std::vector<std::string> problems;
  const auto roster = cobbleton::LoadRoster(problems);
  ASSERT_TRUE(roster) << (problems.empty() ? "" : problems.front());
  const auto boxes = cobbleton::LoadLootBoxes(*roster, problems);
  ASSERT_TRUE(boxes) << (problems.empty() ? "" : problems.front());
  ASSERT_GE(boxes->boxes.size(), 3u);
  cobbleton::RarityPools pools;
  // Exclusive builders are left out of the pools, so the shares are measured over the builders a
  // box may give.
  for (const cobbleton::BuilderData& b : roster->builders)
    if (!b.exclusive) pools[static_cast<std::size_t>(b.rarity)].push_back(b.builderTemplate.data.id);
  std::map<int, BuilderRarity> rarityOf;
  // A draw returns only ids, so this map leads each card back to its rarity when the cards are
  // counted.
  for (const cobbleton::BuilderData& b : roster->builders) rarityOf[b.builderTemplate.data.id] = b.rarity;

  for (std::size_t kind = 0; kind < boxes->boxes.size(); ++kind) {
    const LootBoxData& box = boxes->boxes[kind];
    std::array<double, cobbleton::kRarityCount> expected{};
    double pool = 0;
    for (const LootDistribution& d : box.Distributions) {
      // Added rather than assigned, so a box that names the same rarity in two distributions is
      // expected to give their sum.
      expected[static_cast<std::size_t>(d.Rarity)] += d.NumberToInclude;
      pool += d.NumberToInclude;
    }
    std::array<double, cobbleton::kRarityCount> seen{};
    double cards = 0;
    // A seed of its own for each kind, so the result for one kind does not hang on how many
    // numbers the kinds before it used up.
    engine::Random random(1000 + kind);
    for (int n = 0; n < 10000; ++n) {
      const auto draw = cobbleton::DrawBox(box, pools, random);
      // A box cut short would no longer give its full count of cards, so a dry pool ends the test
      // at once.
      ASSERT_FALSE(draw.ranDry);
      for (int id : draw.cards) seen[static_cast<std::size_t>(rarityOf[id])] += 1;
      cards += static_cast<double>(draw.cards.size());
    }
    for (int r = 0; r < cobbleton::kRarityCount; ++r) {
      const auto i = static_cast<std::size_t>(r);
      // Drawing without replacement does not shift the average: each position in a box is equally
      // likely to hold any pool entry. A pool of 3 Common and 1 Rare thus gives 0.75 and 0.25 of
      // all cards, however many a box holds. The tolerance is 0.01 of all cards, not one percent
      // of the share.
      EXPECT_NEAR(seen[i] / cards, expected[i] / pool, 0.01)
          << box.name << ": " << cobbleton::RarityName(static_cast<BuilderRarity>(r));
    }
  }
}

// --- the content's checks --------------------------------------------------------------------

struct ContentCase {
  const char* name;
  // The whole JSON text handed to the parser, as if read from lootboxes.json.
  const char* text;
  const char* problem;  // the first problem, whole
};

class LootContentTest : public ::testing::TestWithParam<ContentCase> {};

// Each case holds one faulty text. The parser must return no content and put the expected sentence
// first in the list of problems; further problems behind it are not looked at.
TEST_P(LootContentTest, RefusesTheBoxNamingFileRecordAndKey) {
  std::vector<std::string> problems;
  // Common and Rare builders, and one Legendary that is exclusive.
  cobbleton::RosterContent roster;
  // Epic is left out on purpose: together with the exclusive Legendary this gives both ways a
  // rarity can have nobody to draw, which must be refused with the same wording.
  for (auto [rarity, exclusive] : {std::pair{BuilderRarity::Default, false}, std::pair{BuilderRarity::Common, false},
                                   std::pair{BuilderRarity::Rare, false}, std::pair{BuilderRarity::Legendary, true}}) {
    cobbleton::BuilderData b;
    b.rarity = rarity;
    b.exclusive = exclusive;
    roster.builders.push_back(b);
  }
  const auto content = cobbleton::ParseLootBoxes(GetParam().text, "lootboxes.json", roster, problems);
  EXPECT_FALSE(content);
  // Must stop here when the list is empty, since front() on an empty vector is undefined.
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), GetParam().problem);
}

// Builds the JSON by joining adjacent string literals at compile time, so both arguments must be
// literals, the card count too: "-1", not -1. Everything apart from these two values is valid, so
// the problem found comes from the case.
#define BOX(cards, dists) \
  R"({"cardBox": {"name": "Card", "colour": "#112233", "trimColour": "#445566"}, "boxes": [{"name": "Iron", "colour": "#112233", "trimColour": "#445566", "cardAmount": )" cards R"(, "distributions": [)" dists R"(]}]})"

INSTANTIATE_TEST_SUITE_P(
    Problems, LootContentTest,
    ::testing::Values(
        ContentCase{"NegativeCards", BOX("-1", R"({"rarity": "Common", "numberToInclude": 3})"),
                    "lootboxes.json: boxes[0] \"Iron\": cardAmount: must not be negative"},
        ContentCase{"NegativeShare", BOX("1", R"({"rarity": "Common", "numberToInclude": -3})"),
                    "lootboxes.json: boxes[0] \"Iron\": distributions[0].numberToInclude: must not be negative"},
        ContentCase{"MoreCardsThanThePool", BOX("5", R"({"rarity": "Common", "numberToInclude": 3})"),
                    "lootboxes.json: boxes[0] \"Iron\": cardAmount: 5 cards but the pool holds only 3 entries (the sum "
                    "of numberToInclude)"},
        ContentCase{"OnlyAnExclusiveOfTheRarity", BOX("1", R"({"rarity": "Legendary", "numberToInclude": 3})"),
                    "lootboxes.json: boxes[0] \"Iron\": distributions[0].rarity: no Legendary builder can be drawn "
                    "(every one is exclusive, or there is none)"},
        ContentCase{"NoBuilderOfTheRarity", BOX("1", R"({"rarity": "Epic", "numberToInclude": 3})"),
                    "lootboxes.json: boxes[0] \"Iron\": distributions[0].rarity: no Epic builder can be drawn (every "
                    "one is exclusive, or there is none)"},
        ContentCase{"UnknownRarity", BOX("1", R"({"rarity": "Mythic", "numberToInclude": 3})"),
                    "lootboxes.json: boxes[0] \"Iron\": distributions[0].rarity: not one of Default, Common, Rare, "
                    "Epic, Legendary"},
        ContentCase{"NoBoxes", R"({"boxes": []})", "lootboxes.json: boxes: needs at least one box"}),
    [](const auto& info) { return std::string(info.param.name); });

// For a BuilderBox reward the amount is the kind, an index into the boxes. With two boxes kinds 0
// and 1 exist, so the 1 in levels[0] passes and the 2 in levels[1] is refused. The 5 beside it is
// an amount of gems and must not be taken for a kind.
TEST(LootContent, ALevelUpBoxOfAKindTheTableLacksIsRefused) {
  cobbleton::LootBoxContent boxes;
  boxes.boxes.resize(2);
  std::vector<cobbleton::Level> levels(2);
  levels[1].Rewards = {{cobbleton::LevelUpRewardType::Gems, 5}, {cobbleton::LevelUpRewardType::BuilderBox, 2}};
  levels[0].Rewards = {{cobbleton::LevelUpRewardType::BuilderBox, 1}};
  std::vector<std::string> problems;
  cobbleton::CheckGrantedBoxes(levels, boxes, problems);
  EXPECT_EQ(problems, std::vector<std::string>{
                          "levels.json: levels[1].rewards[1].amount: no card box of kind 2 (lootboxes.json has 2)"});
}

TEST(LootContent, TheShippedBoxesLoadAndEveryLevelUpBoxIsAKindOfThem) {
  std::vector<std::string> problems;
  const auto game = cobbleton::LoadGameContent(problems);
  ASSERT_TRUE(game) << (problems.empty() ? "" : problems.front());
  EXPECT_GE(game->boxes.boxes.size(), 3u);
  EXPECT_EQ(game->boxes.cardBox.CardAmount, 1);
}

// --- the loot view ---------------------------------------------------------------------------

class LootViewTest : public RosterTest {
 protected:
  // The order matters: MakeRoster provides the manager and the collection, LoadDefault fills in
  // the starting progress, and only then can the loot boxes be created, as they are given the
  // collection's object.
  void SetUp() override {
    RosterTest::SetUp();
    MakeRoster();
    manager->LoadDefault();
    cobbleton::LootBoxContent content;
    // Each kind asks for exactly as many cards as its pool holds, so the whole pool is always
    // drawn. Kind 0 gives two Common picks and Rook; kind 1 gives Rook twice, as the only Rare
    // builder. The tests below count on these numbers.
    content.boxes = {Box(3, {{BuilderRarity::Common, 2}, {BuilderRarity::Rare, 1}}),
                     Box(2, {{BuilderRarity::Rare, 2}})};
    content.cardBox = Box(1, {});
    boxes = &cobbleton::CreateLootBoxes(scene(), content, &ui.collection->Owner());
    display = boxes->boxDisplay.Get();
    Frames(1);
  }
  // Taps the box (or presses next) until the view closes.
  void TapThrough() {
    // The limit of 40 steps lets a view that never closes fail the test instead of hanging it.
    for (int i = 0; i < 40 && display->Owner().ActiveSelf(); ++i) {
      // The object can be gone once a box has ended, hence the null check. It stops being enabled
      // on its first tap, so from then on the loop goes on with NextCard.
      if (cobbleton::LootBoxObject* box = display->currentBoxObject.Get(); box && box->Enabled())
        box->Tap();
      else
        display->NextCard();
      Seconds(1.2);
    }
  }
  // Both point to objects that live in the scene and are set in SetUp; nothing here deletes them.
  cobbleton::LootBoxManager* boxes = nullptr;
  cobbleton::LootBoxDisplay* display = nullptr;
};

// No card is tapped before the sums are taken: each card is worth one xp, so the three cards of
// kind 0 must already show as 3 across the roster.
TEST_F(LootViewTest, CardsCountWhenDrawnSoASaveRightAfterOpenBoxAlreadyHoldsThem) {
  ASSERT_TRUE(boxes->OpenBox(0));
  int cards = 0;
  for (const auto& b : manager->builders) cards += b.xp;
  EXPECT_EQ(cards, 3);
  EXPECT_EQ(display->currentBoxCards.size(), 3u);
  // The roster's save already has them; a fresh roster loaded from it shows them.
  const cobbleton::SaveTable saved = Saved();
  // A copy, because the manager that holds the list is destroyed next.
  const std::vector<cobbleton::BuilderData> before = manager->builders;
  // The old manager and its canvas go before MakeRoster builds new ones, so the values compared at
  // the end can only come from the save. boxes and display belong to the old set-up and are not
  // used after this.
  scene().Destroy(manager->Owner());
  scene().Destroy(*scene().Find(cobbleton::roster_ui::kCanvas));
  Frames(1);
  MakeRoster();
  manager->Load(cobbleton::LoadDataWrapper(saved));
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(manager->builders[i].xp, before[i].xp) << before[i].name;
}

TEST_F(LootViewTest, TheBoxRattlesUntilTappedThenEachTapShowsTheNextCardAndTheCount) {
  ASSERT_TRUE(boxes->OpenBox(0));
  EXPECT_TRUE(display->Owner().ActiveSelf());
  EXPECT_EQ(cobbleton::UIManager::Instance()->currentView, cobbleton::View::Loot);
  EXPECT_FALSE(ui.collection->Owner().ActiveSelf());
  EXPECT_EQ(display->instructionLabel->text, "Tap to open...");
  EXPECT_TRUE(display->instructionLabel->Owner().ActiveSelf());
  EXPECT_FALSE(display->nextButton->Owner().ActiveSelf());
  cobbleton::LootBoxObject& box = *display->currentBoxObject.Get();
  Seconds(0.1);
  EXPECT_NE(box.Angle(), 0.0f) << "rattling";
  EXPECT_FLOAT_EQ(box.Owner().transform.LocalEulerAngles().z, box.Angle());

  // One tap does two things: it opens the box and shows the first card, so the count already
  // stands at 1 of 3.
  box.Tap();
  EXPECT_FALSE(box.Enabled());
  EXPECT_EQ(box.Angle(), 0.0f);
  box.Tap();  // a second tap on the box does nothing
  EXPECT_EQ(display->openedCount, 1);
  EXPECT_EQ(display->countLabel->text, "1 / 3");
  EXPECT_TRUE(display->nextButton->Owner().ActiveSelf());
  EXPECT_FALSE(display->instructionLabel->Owner().ActiveSelf());
  EXPECT_TRUE(box.Opened());
  Seconds(0.1);
  EXPECT_EQ(box.Angle(), 0.0f) << "the rattle stopped";

  ASSERT_TRUE(display->nextButton->Click());
  EXPECT_EQ(display->countLabel->text, "2 / 3");
  ASSERT_TRUE(display->nextButton->Click());
  // The third card is showing by now, so this click has no card left to show and closes the view.
  ASSERT_TRUE(display->nextButton->Click());
  Frames(1);
  EXPECT_FALSE(display->Owner().ActiveSelf());
  EXPECT_FALSE(display->opening);
  EXPECT_EQ(cobbleton::UIManager::Instance()->currentView, cobbleton::View::Gameplay);
}

// Rook starts at 4 and comes twice. Each label shows the progress with its card counted (5, then 6
// of 10), while each bar starts from the progress before it (0.4, then 0.5). The record itself
// reads 6 as soon as the box is opened.
TEST_F(LootViewTest, ADrawnCardGrowsInAndFillsItsBarFromTheProgressBeforeIt) {
  manager->AddBuilderXP(kRook, 4);
  ASSERT_TRUE(boxes->OpenBox(1));  // two Rare cards: Rook twice
  cobbleton::LootBoxCard& first = *display->currentBoxCards[0].Get();
  cobbleton::LootBoxCard& second = *display->currentBoxCards[1].Get();
  EXPECT_EQ(first.progressLabel->text, "5 / 10");
  EXPECT_EQ(second.progressLabel->text, "6 / 10");
  EXPECT_FLOAT_EQ(first.xpBar->fillAmount, 0.4f);
  EXPECT_FLOAT_EQ(second.xpBar->fillAmount, 0.5f);
  EXPECT_FALSE(first.Owner().ActiveSelf());
  EXPECT_EQ(Data(kRook).xp, 6);

  // Sounds are compared with a count taken just before the tap, so anything played earlier does
  // not matter.
  const int collected = Played("CardCollect");
  display->currentBoxObject->Tap();
  EXPECT_TRUE(first.Owner().ActiveSelf());
  EXPECT_LT(first.PulseScale(), 0.5f) << "it starts small";
  Seconds(0.4);
  EXPECT_EQ(Played("CardCollect"), collected + 1);
  Seconds(1.0);
  EXPECT_TRUE(first.Revealed());
  EXPECT_FLOAT_EQ(first.PulseScale(), 1.0f);
  // The bar has now caught up with the label: 5 of 10.
  EXPECT_FLOAT_EQ(first.xpBar->fillAmount, 0.5f);
  EXPECT_FALSE(first.levelUpBanner->ActiveSelf());
  EXPECT_FALSE(first.unlockedBanner->ActiveSelf()) << "a drawn card's record already counts it";
}

TEST_F(LootViewTest, ARevealedCardSpeaksInItsBuildersVoiceAndOneWithoutIsSilent) {
  Data(kRook).builderTemplate.data.voice = "Click";  // a clip the test's audio holds
  ASSERT_TRUE(boxes->OpenBox(1));                     // Rook, twice
  const int before = Played("Click");
  display->currentBoxObject->Tap();
  Seconds(1.5);
  EXPECT_EQ(Played("Click"), before + 1);
  Data(kRook).builderTemplate.data.voice.clear();
  // Drops the box with one card still unshown. Without this the next OpenBox would be queued
  // behind it instead of being set up for the tap.
  display->Close();
  ASSERT_TRUE(boxes->OpenBox(1));
  display->currentBoxObject->Tap();
  Seconds(1.5);
  EXPECT_EQ(Played("Click"), before + 1);
  // Shows that the silence is not just a reveal that had yet to finish.
  EXPECT_TRUE(display->currentlyDisplayed->Revealed());
}

// From 9 the first of the two Rook cards reaches 10 of 10, which is what raises the banner; from
// 4, in the test of the bar above, it stays down.
TEST_F(LootViewTest, ACardThatReachesTheNextLevelRaisesTheLevelUpBanner) {
  manager->AddBuilderXP(kRook, 9);
  ASSERT_TRUE(boxes->OpenBox(1));
  display->currentBoxObject->Tap();
  Seconds(1.5);
  EXPECT_TRUE(display->currentlyDisplayed->levelUpBanner->ActiveSelf());
}

TEST_F(LootViewTest, ABoxOpenedDuringARevealWaitsAndIsShownAfterTheLastCard) {
  ASSERT_TRUE(boxes->OpenBox(0));
  display->currentBoxObject->Tap();
  ASSERT_TRUE(boxes->OpenBox(1));
  EXPECT_EQ(display->Queue().size(), 1u);
  EXPECT_EQ(display->totalCardCount, 3) << "the first box goes on";
  // The tap showed card 1, so these clicks show cards 2 and 3, and the third one ends the box and
  // brings up the queued one.
  ASSERT_TRUE(display->nextButton->Click());
  ASSERT_TRUE(display->nextButton->Click());
  ASSERT_TRUE(display->nextButton->Click());
  // The second box is set up and waits for its tap.
  EXPECT_TRUE(display->Owner().ActiveSelf());
  EXPECT_TRUE(display->Queue().empty());
  EXPECT_EQ(display->totalCardCount, 2);
  EXPECT_EQ(display->instructionLabel->text, "Tap to open...");
  ASSERT_TRUE(display->currentBoxObject);
  EXPECT_TRUE(display->currentBoxObject->Enabled());
  TapThrough();
  EXPECT_FALSE(display->Owner().ActiveSelf());
  EXPECT_EQ(boxes->BoxesOpened(), 2);
  EXPECT_EQ(boxes->CardsDrawn(), 5);
}

TEST_F(LootViewTest, TheQueueSurvivesAnotherWindowShowingAndTheDisplayStays) {
  ASSERT_TRUE(boxes->OpenBox(0));
  ASSERT_TRUE(boxes->OpenBox(1));
  // The address is kept as well as the size, to show that the display holds the same queue and was
  // not rebuilt.
  const auto* queue = &display->Queue();
  ui.collection->Show();
  EXPECT_TRUE(display->Owner().ActiveSelf()) << "another window does not hide it";
  EXPECT_EQ(&display->Queue(), queue);
  EXPECT_EQ(display->Queue().size(), 1u);
  display->Show();
  EXPECT_EQ(cobbleton::UIWindow::CurrentWindow(), display);
  EXPECT_FALSE(ui.collection->Owner().ActiveSelf()) << "showing it hides the others";
  TapThrough();
  EXPECT_EQ(boxes->CardsDrawn(), 5);
  EXPECT_FALSE(display->Owner().ActiveSelf());
}

TEST_F(LootViewTest, TheBackKeyAdvancesWhileCardsRemainAndOnTheLastCardEndsTheBoxSoTheNextOneOpens) {
  ASSERT_TRUE(boxes->OpenBox(1));
  cobbleton::UIManager::Instance()->Back();
  EXPECT_EQ(display->openedCount, 1) << "back shows the first card";
  cobbleton::UIManager::Instance()->Back();
  EXPECT_EQ(display->openedCount, 2);
  cobbleton::UIManager::Instance()->Back();  // on the last card: the box ends, the view closes
  EXPECT_FALSE(display->Owner().ActiveSelf());
  EXPECT_FALSE(display->opening);
  EXPECT_FALSE(display->currentBoxObject);
  // Only starts at once if the end of the last box reset the state of the display; otherwise it
  // would go into the queue and the total would not be 3.
  ASSERT_TRUE(boxes->OpenBox(0));
  EXPECT_TRUE(display->Queue().empty()) << "a later box is not left waiting behind an ended one";
  EXPECT_EQ(display->totalCardCount, 3);
}

TEST_F(LootViewTest, ExclusiveBuildersNeverComeFromBoxesButOpenCardGrantsThem) {
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(boxes->OpenBox(0));
    // Ends the view after every box, so the queue stays empty and the single card below is shown
    // straight away.
    display->Close();
  }
  EXPECT_EQ(Data(kStar).xp, 0);
  ASSERT_TRUE(boxes->OpenCard(kStar));
  EXPECT_EQ(Data(kStar).xp, 1);
  EXPECT_EQ(display->totalCardCount, 1);
  EXPECT_EQ(display->currentBoxCards.front()->nameLabel->text, "Star");
}

TEST_F(LootViewTest, AKindOutsideTheTableIsRefusedAndLogged) {
  engine::LogCapture log;
  // Two boxes make 0 and 1 the valid kinds, so 2 is the first one past the end. A refused kind
  // must leave the view closed and the count of opened boxes untouched.
  EXPECT_FALSE(boxes->OpenBox(2));
  EXPECT_FALSE(boxes->OpenBox(-1));
  EXPECT_TRUE(log.Contains("No card box of kind 2 (there are 2); none opened"));
  EXPECT_FALSE(display->Owner().ActiveSelf());
  EXPECT_EQ(boxes->BoxesOpened(), 0);
}

TEST_F(LootViewTest, ARarityWithoutBuildersIsLoggedOnceAndADryPoolStopsTheBox) {
  // Added straight to the manager's table as kind 2, past the checks of the parser, which would
  // refuse both the Epic share and the card count.
  boxes->lootBoxes.push_back(Box(4, {{BuilderRarity::Epic, 5}, {BuilderRarity::Rare, 2}}));
  engine::LogCapture log;
  ASSERT_TRUE(boxes->OpenBox(2));
  display->Close();
  ASSERT_TRUE(boxes->OpenBox(2));
  // The missing rarity is logged for the first box only, but the dry pool for each of the two.
  // Both boxes still give the 2 Rook cards they have, hence 4 xp at the end.
  EXPECT_EQ(log.Count("no Epic builder to draw"), 1);
  EXPECT_EQ(log.Count("its pool ran out after 2 of 4 cards"), 2);
  EXPECT_EQ(display->totalCardCount, 2);
  EXPECT_EQ(Data(kRook).xp, 4);
}

TEST_F(LootViewTest, ACollectionCardOfALockedBuilderIsATurningSilhouetteAndItsButtonSaysLocked) {
  ui.collection->Open(3);  // Rook, not found
  const cobbleton::LootBoxCard& rook = *ui.collection->builderCards[3].Get();
  EXPECT_EQ(rook.nameLabel->text, "??????");
  EXPECT_TRUE(rook.preview->Silhouette());
  EXPECT_EQ(ui.collection->buttonTitleLabel->text, "LOCKED");
  // The figure turns on its stand.
  const auto* turn = rook.preview->Owner().Parent()->GetComponent<cobbleton::FigureTurn>();
  ASSERT_NE(turn, nullptr);
  const float before = turn->Angle();
  Seconds(0.5);
  EXPECT_NE(turn->Angle(), before);
  // The card's figure is the site's figure drawn in the card: turned with the stand, dark as a
  // silhouette, the flat parts standing aside.
  const engine::UiModel* model = rook.preview->model.Get();
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(model->yaw, turn->Angle());
  EXPECT_FLOAT_EQ(model->tint.r, cobbleton::BuilderFigure::kSilhouette.r);
  EXPECT_FALSE(rook.preview->shirt->Enabled());
  const cobbleton::LootBoxCard& basic = *ui.collection->builderCards[0].Get();
  // The counterpart to the silhouette: a builder already found has a full tint, so the colour of
  // its own record shows.
  EXPECT_FLOAT_EQ(basic.preview->model->tint.r, 1.0f);
  EXPECT_FLOAT_EQ(basic.preview->model->colour.r, Data(kBasic).builderTemplate.data.colour.r);
}

TEST_F(LootViewTest, LevellingABuilderFromTheCollectionPlaysLevelUpAndPulsesItsCard) {
  // Ten is the full bar for Rook's next level, so the upgrade button can be clicked.
  manager->AddBuilderXP(kRook, 10);
  ui.collection->Open(3);
  const int before = Played("LevelUp");
  ASSERT_TRUE(ui.collection->upgradeButton->Click());
  EXPECT_EQ(Played("LevelUp"), before + 1);
  // A few frames only, to look at the pulse while it is still under way; unlike a reveal, which
  // grows from small up to 1, this one swells above 1.
  Frames(5);
  EXPECT_GT(ui.collection->builderCards[3]->PulseScale(), 1.0f);
  EXPECT_GT(ui.collection->builderCards[3]->face->scale, 1.0f) << "the face grows, the page keeps its size";
}

}  // namespace
}  // namespace builders_test
