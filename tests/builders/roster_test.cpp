/*
 * Exercises builder records, the manager that owns them, and the panels that show them, from card
 * counts up to taps on the screen. The first tests use bare records; the rest build a manager and
 * interface through the fixture, make or load the slots, open some, and then act on them. Records
 * hold level and cards, while a slot holds the working builder made from a record, and several
 * tests turn on that difference. Loading runs in steps whose order matters: the table is read, the
 * slots are opened, and then the store's load event puts the saved builders in them.
 */
#include <cmath>

#include "builders/builder_card.h"
#include "engine/core/log.h"
#include "engine/json.h"
#include "tests/builders/roster_fixture.h"
#include "ui/pagination.h"

using cobbleton::BuilderData;
using cobbleton::BuilderRarity;
using cobbleton::SaveTable;

namespace builders_test {
namespace {

// --- the record ------------------------------------------------------------------------------

struct LevelCase {
  // The state before LevelUp() is called; the last two fields are the state after it.
  int level, xp;
  int threshold;      // cards the next level costs
  bool levels;        // LevelUp succeeds
  int levelAfter, xpAfter;
};

// The threshold is the start threshold times the level plus one: with 10, level 0 costs 10 and
// level 2 costs 30. LevelUp() takes one level per call, so 75 cards at level 2 leave 75 - 30 = 45
// at level 3, even though that would pay for the next level too.
TEST(BuilderData, LevelsCostTheThresholdOfTheOldLevelAndSurplusCardsCarryOver) {
  const std::vector<LevelCase> cases = {
      {0, 9, 10, false, 0, 9},
      {0, 10, 10, true, 1, 0},
      {0, 25, 10, true, 1, 15},  // one level, fifteen cards left towards the next (20)
      {1, 19, 20, false, 1, 19},
      {1, 20, 20, true, 2, 0},
      {2, 30, 30, true, 3, 0},
      {2, 75, 30, true, 3, 45},
  };
  for (const auto& c : cases) {
    BuilderData b;
    b.rarity = BuilderRarity::Rare;
    b.startThreshold = 10;
    b.level = c.level;
    b.xp = c.xp;
    EXPECT_EQ(b.XPThreshold(), c.threshold) << "level " << c.level;
    // Asked before LevelUp(), which changes both level and cards and so would change the answer.
    EXPECT_EQ(b.CanLevelUp(), c.levels) << "level " << c.level << " xp " << c.xp;
    EXPECT_EQ(b.LevelUp(), c.levels) << "level " << c.level << " xp " << c.xp;
    EXPECT_EQ(b.level, c.levelAfter) << "level " << c.level << " xp " << c.xp;
    EXPECT_EQ(b.xp, c.xpAfter) << "level " << c.level << " xp " << c.xp;
  }
}

TEST(BuilderData, TwentyFiveCardsAtLevelZeroLevelOnceAndTheSecondLevelWaits) {
  BuilderData b;
  b.rarity = BuilderRarity::Common;
  b.startThreshold = 10;
  b.AddXP(25);
  EXPECT_TRUE(b.LevelUp());
  // The first level took 10 of the 25 cards. The second costs 20 and only 15 are left, so the call
  // must fail and leave the record as it is.
  EXPECT_FALSE(b.LevelUp());
  EXPECT_EQ(b.level, 1);
  EXPECT_EQ(b.xp, 15);
  EXPECT_FLOAT_EQ(b.ProgressFill(), 15.0f / 20.0f);
}

TEST(BuilderData, TheBasicBuilderIsAlwaysFoundAndNeverLevels) {
  BuilderData basic;
  basic.rarity = BuilderRarity::Default;
  // A hundred cards without effect show that it is the rarity, not a lack of cards, that stops the
  // level-up.
  basic.xp = 100;
  EXPECT_TRUE(basic.Unlocked());
  EXPECT_FALSE(basic.CanLevelUp());
  EXPECT_FALSE(basic.LevelUp());
  EXPECT_EQ(basic.level, 0);

  BuilderData other;
  other.rarity = BuilderRarity::Epic;
  EXPECT_FALSE(other.Unlocked());
  // Adding nothing or a negative number must not count as finding the builder. A single card does.
  other.AddXP(0);
  other.AddXP(-3);
  EXPECT_FALSE(other.Unlocked());
  other.AddXP(1);
  EXPECT_TRUE(other.Unlocked());
}

struct FillCase {
  const char* name;
  int threshold, level, xp;
  float fill;
};

// The threshold is the divisor of the fill, so zero needs its own answer: a full bar, even with no
// cards. Otherwise the fill stays within 1: 40 cards of 10 give 1, not 4. In the half-way case
// level 1 costs 20, so 10 cards give 0.5.
TEST(BuilderData, AFillWithoutAThresholdIsFullNeverNaN) {
  const std::vector<FillCase> cases = {
      {"zero threshold", 0, 0, 5, 1},
      {"zero threshold, no cards", 0, 0, 0, 1},
      {"negative threshold", -4, 2, 5, 1},
      {"half way", 10, 1, 10, 0.5f},
      {"more than enough", 10, 0, 40, 1},
  };
  for (const auto& c : cases) {
    BuilderData b;
    b.rarity = BuilderRarity::Common;
    b.startThreshold = c.threshold;
    b.level = c.level;
    b.xp = c.xp;
    EXPECT_FALSE(std::isnan(b.ProgressFill())) << c.name;
    EXPECT_FLOAT_EQ(b.ProgressFill(), c.fill) << c.name;
    // Any card count of 0 or more reaches a threshold of 0, so a plain comparison would hand out
    // levels without end.
    if (c.threshold <= 0) {
      EXPECT_FALSE(b.LevelUp()) << c.name << ": no threshold, no free levels";
    }
  }
  // FillOf() answers 0 when there is no whole to divide by, unlike ProgressFill(), which answers
  // 1. Callers that want a full bar for a missing threshold cannot rely on FillOf() alone.
  EXPECT_EQ(cobbleton::FillOf(3, 0), 0);
  EXPECT_EQ(cobbleton::FillOf(0, 0), 0);
  EXPECT_EQ(cobbleton::FillOf(std::nan(""), 2), 0);
}

// --- the manager -----------------------------------------------------------------------------

TEST_F(RosterTest, RecordsTakeTheirPlaceAsIdAndTheThresholdAndListByRarityThenName) {
  auto roster = SmallRoster();
  // Differs from the fixture's usual 10, so that the check below sees the value travel from the
  // roster to the records.
  roster.initialThreshold = 7;
  MakeRoster(std::nullopt, roster);
  std::vector<std::string> names;
  for (const BuilderData* r : manager->GetSortedBuilders()) names.push_back(r->name);
  // Alder comes before Digby by name although Digby has the lower id.
  EXPECT_EQ(names, (std::vector<std::string>{"Builder", "Alder", "Digby", "Rook", "Star"}));
  for (int id = 0; id < 5; ++id) {
    EXPECT_EQ(Data(id).ID(), id);
    EXPECT_EQ(Data(id).startThreshold, 7);
  }
  // A sorted index is not an id: Alder is second in display order but has id 2. Mixing the two up
  // would pick Digby's record.
  EXPECT_EQ(manager->GetSortedID(Data(kAlder)), 1);
  // This list follows roster order, not names, hence Digby first.
  EXPECT_EQ(manager->GetBuilderIDsFromRarity(BuilderRarity::Common), (std::vector<int>{kDigby, kAlder}));
  EXPECT_TRUE(manager->GetBuilderIDsFromRarity(BuilderRarity::Legendary).empty()) << "exclusive builders are not drawn";
  EXPECT_EQ(manager->GetBuilderData("Rook"), &Data(kRook));
  // The capture starts before the failed lookups, one by name and one by id, and both must log the
  // same line.
  engine::LogCapture log;
  EXPECT_EQ(manager->GetBuilderData("Nobody"), nullptr);
  EXPECT_EQ(manager->GetBuilderData(99), nullptr);
  EXPECT_EQ(log.Count("Builder not found..."), 2);
}

TEST_F(RosterTest, AssignedBuildersWorkOnTheSiteAtTheirLevelAndSlotsSwapThem) {
  MakeRoster();
  manager->LoadDefault();
  OpenSlots(1);
  cobbleton::BuilderSlot& slot = Slot(0);
  ASSERT_EQ(slot.CurrentID(), kBasic);
  // The level is set before the builder is assigned, as the working builder takes its level from
  // the record at that moment.
  Data(kRook).level = 3;
  slot.SelectBuilder(kRook);
  Frames(2);
  ASSERT_EQ(slot.CurrentID(), kRook);
  EXPECT_EQ(slot.Current->level, 3);
  EXPECT_TRUE(Data(kRook).inUse);
  // A level-up changes the record; the builder on the site keeps its level until next assigned.
  Data(kRook).xp = 40;
  // At level 3 the next level costs 10 * 4 = 40, exactly the cards given above, so the record
  // moves to level 4 while the builder on the site stays at 3.
  ASSERT_TRUE(Data(kRook).LevelUp());
  EXPECT_EQ(slot.Current->level, 3);

  // Held so the old builder can be followed after the slot lets go of it. The records' use marks
  // swap at once, but the object needs time to despawn, hence the two seconds before the reference
  // is expected to be empty.
  engine::Ref<cobbleton::BuilderController> rook = slot.Current;
  slot.SelectBuilder(kDigby);
  EXPECT_FALSE(Data(kRook).inUse);
  EXPECT_TRUE(Data(kDigby).inUse);
  Seconds(2);
  EXPECT_FALSE(rook) << "the replaced builder despawned";
}

TEST_F(RosterTest, NoBuilderIsMadeOnAFinishedSiteAndTheSlotThenHoldsNone) {
  MakeRoster();
  manager->LoadDefault();
  OpenSlots(1);
  Frames(1);
  FinishBuilding();
  ASSERT_TRUE(site->Completed());
  EXPECT_EQ(manager->AssignBuilder(kDigby), nullptr);
  Slot(0).SelectBuilder(kBasic);
  // -1 stands for a slot without a builder. It must not be used as an index into the records.
  EXPECT_EQ(Slot(0).CurrentID(), -1);
  EXPECT_FALSE(Slot(0).Unlocked) << "a finished building locks every slot";
}

TEST_F(RosterTest, ANewSlotComesLockedAndUnlockingOpensTheFirstLockedWithTheBasicBuilder) {
  MakeRoster();
  manager->LoadDefault();
  ASSERT_EQ(manager->SlotCount, 2);
  while (manager->UnlockedSlotCount() < manager->SlotCount) manager->UnlockSlot();
  // Calling it with no locked slot left must neither fail nor add a slot; adding is the job of
  // AddSlot().
  manager->UnlockSlot();  // all open: nothing happens
  EXPECT_EQ(manager->UnlockedSlotCount(), 2);
  manager->AddSlot();
  EXPECT_EQ(manager->SlotCount, 3);
  ASSERT_EQ(manager->Slots().size(), 3u);
  EXPECT_FALSE(Slot(2).Unlocked);
  EXPECT_TRUE(Slot(2).lockedImage->ActiveSelf());
  EXPECT_FALSE(Slot(2).slotButton->interactable);
  // Slots 0 and 1 are already open, so the first locked one is the slot just added.
  manager->UnlockSlot();
  EXPECT_TRUE(Slot(2).Unlocked);
  EXPECT_EQ(Slot(2).CurrentID(), kBasic);
  EXPECT_FALSE(Slot(2).lockedImage->ActiveSelf());
  EXPECT_TRUE(Slot(2).preview->Owner().ActiveSelf());
}

TEST_F(RosterTest, TheUpgradeMarkShowsWhileABuilderCanLevelUp) {
  MakeRoster();
  manager->LoadDefault();
  Frames(1);
  engine::SceneObject& mark = *manager->upgradeAvailableIndicator.Get();
  EXPECT_FALSE(mark.ActiveSelf());
  // Ten cards are exactly the threshold of level 0. The mark follows the records when a frame
  // runs, so each change below is followed by one.
  manager->AddBuilderXP(kDigby, 10);
  Frames(1);
  EXPECT_TRUE(mark.ActiveSelf());
  // The level-up spends all ten cards, leaving 0 of the 20 now needed, and no other builder has
  // enough to keep the mark lit.
  ASSERT_TRUE(Data(kDigby).LevelUp());
  Frames(1);
  EXPECT_FALSE(mark.ActiveSelf());
  manager->AddBuilderXP(kBasic, 50);  // the basic builder never levels
  Frames(1);
  EXPECT_FALSE(mark.ActiveSelf());
}

// --- save and load ---------------------------------------------------------------------------

TEST_F(RosterTest, SavingWritesEveryRecordTheUnlockedSlotsBuildersAndTheSlotCount) {
  MakeRoster();
  manager->LoadDefault();
  // Brings the count to three, one more than the default, and the third slot is left locked on
  // purpose.
  manager->AddSlot();
  OpenSlots(2);
  Data(kRook).xp = 4;
  Data(kRook).level = 2;
  Slot(1).SelectBuilder(kRook);
  const SaveTable table = Saved();
  ASSERT_TRUE(table.Has("slotCount"));
  EXPECT_EQ(std::get<std::int32_t>(*table.Get("slotCount")), 3);
  // The roster is saved as JSON text inside one string entry of the table, while the slot count
  // also has an entry of its own.
  const auto save = engine::Json::parse(std::get<std::string>(*table.Get("builderSave")));
  EXPECT_EQ(save["slotAssignments"], engine::Json::parse("[0, 3]")) << "two of three slots are open";
  EXPECT_EQ(save["slotCount"], 3);
  ASSERT_EQ(save["builderDataList"].size(), 5u);
  EXPECT_EQ(save["builderDataList"][kRook]["level"], 2);
  EXPECT_EQ(save["builderDataList"][kRook]["xp"], 4);
  EXPECT_EQ(save["builderDataList"][kRook]["name"], "Rook");
  // The id is written inside the template, and it equals the entry's place in the list.
  EXPECT_EQ(save["builderDataList"][kRook]["template"]["instanceID"], kRook);
}

TEST_F(RosterTest, AnOpenSlotWithoutABuilderSavesTheBasicBuilder) {
  MakeRoster();
  manager->LoadDefault();
  OpenSlots(2);
  Frames(1);
  FinishBuilding();  // locks the slots
  // Just the first slot is opened again. The second stays locked and so adds nothing to the saved
  // list, which ends up with a single entry.
  Slot(0).SetUnlocked(true);
  Slot(0).SelectBuilder(kRook);  // a finished site gives no builder: the slot holds none
  ASSERT_EQ(Slot(0).CurrentID(), -1);
  const auto save = engine::Json::parse(std::get<std::string>(*Saved().Get("builderSave")));
  // The empty slot's -1 is written as 0, so the saved list holds an id that a later load can use.
  EXPECT_EQ(save["slotAssignments"], engine::Json::parse("[0]"));
}

TEST_F(RosterTest, SaveThenLoadBringsBackLevelsCardsAndSlots) {
  MakeRoster();
  manager->LoadDefault();
  manager->AddSlot();
  OpenSlots(3);
  // Thirteen cards also make Alder a found builder; without any, his saved place in slot 2 would
  // fall back to the basic builder on load.
  Data(kAlder).xp = 13;
  Data(kRook).level = 4;
  Data(kRook).xp = 1;
  Slot(0).SelectBuilder(kRook);
  Slot(2).SelectBuilder(kAlder);
  const SaveTable table = Saved();

  // A new process: a fresh manager reads the table, the upgrades open the slots, the store
  // says everyone has loaded.
  scene().Destroy(manager->Owner());
  scene().Destroy(*scene().Find(cobbleton::roster_ui::kCanvas));
  Frames(1);
  MakeRoster();
  // Load() restores the slot count and the records but does not yet put the saved builders to
  // work. That waits for the load event below, once the slots are open, which is why no record is
  // in use in between.
  manager->Load(cobbleton::LoadDataWrapper(table));
  EXPECT_EQ(manager->SlotCount, 3);
  ASSERT_EQ(manager->Slots().size(), 3u);
  EXPECT_EQ(Data(kAlder).xp, 13);
  EXPECT_EQ(Data(kRook).level, 4);
  EXPECT_EQ(Data(kRook).xp, 1);
  EXPECT_FALSE(Data(kRook).inUse) << "only levels and cards are restored";
  OpenSlots(3);
  cobbleton::SaveManager::OnLoad.Raise();
  EXPECT_EQ(Slot(0).CurrentID(), kRook);
  // Slot 1 was saved with the basic builder it got on opening, so it comes back the same.
  EXPECT_EQ(Slot(1).CurrentID(), kBasic);
  EXPECT_EQ(Slot(2).CurrentID(), kAlder);
  // The builder is made after the records were restored, so it works at the saved level and not at
  // 0.
  EXPECT_EQ(Slot(0).Current->level, 4);
  EXPECT_TRUE(Data(kRook).inUse);
}

struct LoadMendCase {
  const char* name;
  std::string builderSave;
  std::vector<int> slots;  // builders of the three open slots after the load
  int rookLevel;           // Rook's level after the load (2 unless restored)
  const char* logged;      // a log line, or empty
};

// Two kinds of damage are told apart. A bad slot assignment or a list of the wrong length is
// mended and the rest is used, so Rook reaches level 5. A wrong type or a negative number refuses
// the whole text, so Rook keeps level 2 and all slots get the basic builder.
TEST_F(RosterTest, DamagedSavesAreMendedOrRefusedWithTheRestLoaded) {
  // Alder has a card, so it may be used; the others keep the level 2 of Rook unless restored.
  const auto list = [](const std::string& rook) {
    return R"("builderDataList": [{"level": 0, "xp": 0}, {"level": 0, "xp": 0}, {"level": 0, "xp": 1}, )" + rook +
           "]";
  };
  // In the last case Rook's level 5 is valid but the assignments are not, and he still stays at 2:
  // nothing from a refused text may be applied halfway. In the long list, three fixed entries and
  // four more make seven for a roster of five, so the last two are dropped.
  const std::vector<LoadMendCase> cases = {
      {"an assignment naming no roster entry becomes the basic builder",
       "{" + list(R"({"level": 5, "xp": 0})") + R"(, "slotAssignments": [2, 17, -1]})", {kAlder, kBasic, kBasic}, 5,
       "Saved slot 1 names no builder (17); it gets the basic builder"},
      {"a list longer than the roster restores only its first entries",
       "{" + list(R"({"level": 5, "xp": 0}, {"level": 1, "xp": 1}, {"level": 9, "xp": 9}, {"level": 9, "xp": 9})") +
           R"(, "slotAssignments": [0, 0, 2]})",
       {kBasic, kBasic, kAlder}, 5, "the rest are left out"},
      {"a locked builder and a second use of a builder fall back to the basic builder",
       "{" + list(R"({"level": 5, "xp": 0})") + R"(, "slotAssignments": [1, 2, 2]})", {kBasic, kAlder, kBasic}, 5,
       "who is in another slot"},
      {"text that is not JSON is refused", "{not json", {kBasic, kBasic, kBasic}, 2,
       "Refused \"builderSave\": not a JSON object"},
      {"a negative level is refused", "{" + list(R"({"level": -1, "xp": 0})") + "}", {kBasic, kBasic, kBasic}, 2,
       "builderDataList[3].level is not a whole number of at least 0"},
      {"a list that is not a list is refused", R"({"builderDataList": 4, "slotAssignments": [3, 3, 3]})",
       {kBasic, kBasic, kBasic}, 2, "builderDataList is not a list"},
      {"an assignment that is not a number is refused",
       "{" + list(R"({"level": 5, "xp": 0})") + R"(, "slotAssignments": ["Rook"]})", {kBasic, kBasic, kBasic}, 2,
       "slotAssignments[0] is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case has no manager yet. Later ones must clear away the previous manager and its
    // canvas and reset the store's statics, so that each case starts as a test of its own would.
    if (manager) {
      scene().Destroy(manager->Owner());
      scene().Destroy(*scene().Find(cobbleton::roster_ui::kCanvas));
      Frames(1);
      cobbleton::SaveManager::ResetStatics();
    }
    MakeRoster();
    // Set before loading, and different from the new record's 0 and the saved 5, so that a refused
    // text can be told from a restored one.
    Data(kRook).level = 2;
    SaveTable table;
    table.Set("slotCount", std::int32_t{3});
    table.Set("builderSave", c.builderSave);
    // The capture covers both the load and the later event, so a mending is found whichever step
    // logs it.
    engine::LogCapture log;
    manager->Load(cobbleton::LoadDataWrapper(table));
    EXPECT_EQ(manager->Slots().size(), 3u) << "the slot count loads whatever the roster's text holds";
    OpenSlots(3);
    // The event comes after the slots are opened, for it fills them with the saved builders.
    cobbleton::SaveManager::OnLoad.Raise();
    std::vector<int> got;
    for (int i = 0; i < 3; ++i) got.push_back(Slot(i).CurrentID());
    EXPECT_EQ(got, c.slots);
    EXPECT_EQ(Data(kRook).level, c.rookLevel);
    EXPECT_TRUE(log.Contains(c.logged)) << "expected a line with: " << c.logged;
  }
}

TEST_F(RosterTest, ASlotCountOfAnotherKindIsRefusedAndTheDefaultSlotsAreMade) {
  MakeRoster();
  SaveTable table;
  // The entry is present but holds text instead of a whole number. It must not stop the load: the
  // two default slots are still made.
  table.Set("slotCount", std::string("three"));
  engine::LogCapture log;
  manager->Load(cobbleton::LoadDataWrapper(table));
  EXPECT_EQ(manager->SlotCount, 2);
  EXPECT_EQ(manager->Slots().size(), 2u);
  EXPECT_TRUE(log.Contains("Refused \"slotCount\""));
}

// --- the move to the next building -----------------------------------------------------------

TEST_F(RosterTest, TheNextBuildingTakesEveryBuilderOutOfUseAndKeepsLevelsAndCards) {
  MakeRoster();
  // The fixture does not tie the site to the manager, so the test does. Without this listener the
  // site's reset would not reach the manager's Reset().
  site->OnReset.AddSceneListener([this] { manager->Reset(); });
  manager->LoadDefault();
  OpenSlots(2);
  Data(kRook).level = 2;
  Data(kRook).xp = 7;
  Data(kAlder).xp = 3;
  Slot(0).SelectBuilder(kRook);
  Slot(1).SelectBuilder(kAlder);
  Frames(1);
  FinishBuilding();
  ASSERT_FALSE(Slot(1).Unlocked);
  // Finishing the building locks the slot but leaves its builder there. The reference is taken now
  // because the reset clears the slot.
  engine::Ref<cobbleton::BuilderController> alder = Slot(1).Current;
  ASSERT_TRUE(alder);

  site->Reset();  // the site clears its building for the next one
  // (The basic builders of the slots the next building opens are in use again.)
  for (int id = 1; id < 5; ++id) EXPECT_FALSE(Data(id).inUse) << Data(id).name;
  EXPECT_EQ(Data(kRook).level, 2);
  EXPECT_EQ(Data(kRook).xp, 7);
  EXPECT_EQ(Data(kAlder).xp, 3);
  // Gives the builder time to despawn, as the reset does not remove him at once.
  Seconds(2);
  EXPECT_FALSE(alder) << "a slot that stays locked takes no builder to the next building";
}

TEST_F(RosterTest, TheDevelopmentOverrideStartsEveryBuildingWithKBasicBuildersAndSavesThePlayersSlots) {
  // The override asks for four slots, a number that differs from both the default two and the
  // saved three.
  MakeRoster(4);
  site->OnReset.AddSceneListener([this] { manager->Reset(); });
  SaveTable table;
  table.Set("slotCount", std::int32_t{3});
  // Two assignments for three slots, and no records at all. Both must survive as the player's own
  // state even though the override ignores them in play.
  table.Set("builderSave", std::string(R"({"slotAssignments": [0, 2], "builderDataList": []})"));
  manager->Load(cobbleton::LoadDataWrapper(table));
  cobbleton::SaveManager::OnLoad.Raise();
  ASSERT_EQ(manager->Slots().size(), 4u);
  EXPECT_EQ(manager->SlotCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Slot(i).Unlocked);
    EXPECT_EQ(Slot(i).CurrentID(), kBasic);
  }
  // The save must hold the loaded 3 and [0, 2], not the four basic builders on screen, or a
  // development run would overwrite the player's slots.
  const auto save = engine::Json::parse(std::get<std::string>(*Saved().Get("builderSave")));
  EXPECT_EQ(save["slotCount"], 3);
  EXPECT_EQ(save["slotAssignments"], engine::Json::parse("[0, 2]"));

  Frames(1);
  // Finishing locks the slots, and the reset must open all four again by itself; no OpenSlots()
  // call helps here.
  FinishBuilding();
  site->Reset();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Slot(i).Unlocked);
    EXPECT_EQ(Slot(i).CurrentID(), kBasic);
  }
}

// --- the selection panel ---------------------------------------------------------------------

TEST_F(RosterTest, ThePanelListsFoundBuildersAndTheBasicOneDisabledWhenTheSlotHoldsIt) {
  MakeRoster();
  manager->LoadDefault();
  OpenSlots(1);
  // One card is enough to find Rook and too few for a level-up.
  manager->AddBuilderXP(kRook, 1);
  Frames(1);
  Slot(0).OpenBuilderSelection();
  EXPECT_TRUE(ui.selection->Owner().ActiveSelf());
  EXPECT_TRUE(Option(kRook)->Owner().ActiveSelf());
  // Builders not yet found have a button too, but it is hidden.
  for (int locked : {kDigby, kAlder, kStar}) EXPECT_FALSE(Option(locked)->Owner().ActiveSelf()) << Data(locked).name;
  cobbleton::BuilderSelectButton& basic = *ui.selection->defaultBuilderButton.Get();
  EXPECT_EQ(basic.builderID, kBasic);
  // Slot 0 holds the basic builder, so choosing him again would change nothing.
  EXPECT_FALSE(basic.button->interactable);
  EXPECT_TRUE(basic.inUseIndicator->ActiveSelf());

  // With Rook in the slot, the basic builder is offered again and Rook is marked in use.
  ui.selection->Select(kRook);
  // Choosing a builder closes the panel, so it has to be opened again to see the buttons' new
  // state.
  EXPECT_FALSE(ui.selection->Owner().ActiveSelf());
  Slot(0).OpenBuilderSelection();
  EXPECT_TRUE(basic.button->interactable);
  EXPECT_FALSE(basic.inUseIndicator->ActiveSelf());
  EXPECT_TRUE(Option(kRook)->inUseIndicator->ActiveSelf());
  EXPECT_FALSE(Option(kRook)->button->interactable);
}

TEST_F(RosterTest, ASingleTapUsesABuilderWithoutALevelUpWaiting) {
  MakeRoster();
  manager->LoadDefault();
  OpenSlots(1);
  // Three cards of the ten needed: Alder is found but has no level-up waiting, so the tap chooses
  // him without a menu in between.
  manager->AddBuilderXP(kAlder, 3);
  Frames(1);
  Tap(Slot(0).Owner());
  ASSERT_TRUE(ui.selection->Owner().ActiveSelf());
  Tap(Option(kAlder)->Owner());
  EXPECT_FALSE(ui.selection->Owner().ActiveSelf());
  EXPECT_EQ(Slot(0).CurrentID(), kAlder);
  EXPECT_TRUE(Data(kAlder).inUse);
}

TEST_F(RosterTest, ABuilderWithALevelUpWaitingOpensItsMenuToUseOrView) {
  MakeRoster();
  manager->LoadDefault();
  OpenSlots(1);
  // Exactly the threshold, which makes the tap on Digby open his menu instead of choosing him.
  manager->AddBuilderXP(kDigby, 10);
  Frames(1);
  Tap(Slot(0).Owner());
  cobbleton::BuilderSelectButton& digby = *Option(kDigby);
  EXPECT_TRUE(digby.upgradeAvailableIndicator->ActiveSelf());
  Tap(digby.Owner());
  EXPECT_TRUE(ui.selection->Owner().ActiveSelf()) << "the tap opened the menu, it did not choose";
  EXPECT_TRUE(digby.selectedMenu->ActiveSelf());
  EXPECT_EQ(Slot(0).CurrentID(), kBasic);

  Tap(digby.viewButt->Owner());
  EXPECT_FALSE(ui.selection->Owner().ActiveSelf());
  ASSERT_TRUE(ui.collection->Owner().ActiveSelf());
  // The collection counts in display order, so Digby's page is 2 while his id is 1.
  EXPECT_EQ(ui.collection->SelectedIndex(), manager->GetSortedID(Data(kDigby)));
  EXPECT_EQ(cobbleton::UIManager::Instance()->currentView, cobbleton::View::Loot);

  ui.collection->Hide();
  // Closing the collection has to give the view back to the game, so that the slot can be tapped
  // again.
  EXPECT_EQ(cobbleton::UIManager::Instance()->currentView, cobbleton::View::Gameplay);
  Tap(Slot(0).Owner());
  ASSERT_TRUE(ui.selection->Owner().ActiveSelf()) << "the tap that opens the panel does not close it";
  EXPECT_FALSE(digby.selectedMenu->ActiveSelf()) << "the menu closed with the panel";
  Tap(digby.Owner());
  EXPECT_TRUE(digby.selectedMenu->ActiveSelf());
  Tap(digby.useButt->Owner());
  EXPECT_EQ(Slot(0).CurrentID(), kDigby);
}

TEST_F(RosterTest, ATapBesideThePanelOrTheBackKeyClosesIt) {
  MakeRoster();
  manager->LoadDefault();
  OpenSlots(1);
  Frames(1);
  Tap(Slot(0).Owner());
  ASSERT_TRUE(ui.selection->Owner().ActiveSelf());
  TapCanvas({270, 800});  // the sky above the panel
  EXPECT_FALSE(ui.selection->Owner().ActiveSelf());
  EXPECT_EQ(Slot(0).CurrentID(), kBasic);

  Tap(Slot(0).Owner());
  ASSERT_TRUE(ui.selection->Owner().ActiveSelf());
  Tap(*ui.selection->panel->Owner().Find("Title"));  // on the panel's own box: it stays
  EXPECT_TRUE(ui.selection->Owner().ActiveSelf());
  // The open panel takes the key for itself. The same press must not also ask the program to quit,
  // which the last check guards.
  runtime.input.QueueKey(engine::Key::Escape, true);
  Frames(1);
  runtime.input.QueueKey(engine::Key::Escape, false);
  Frames(1);
  EXPECT_FALSE(ui.selection->Owner().ActiveSelf());
  EXPECT_FALSE(runtime.QuitRequested());
}

TEST_F(RosterTest, TheOpenPanelStaysOnTheScreenOverItsSlot) {
  MakeRoster();
  manager->LoadDefault();
  // Four more on top of the default two make six slots, enough to try the first, a middle one and
  // the last.
  for (int i = 0; i < 4; ++i) manager->AddSlot();
  OpenSlots(6);
  manager->UnlockAll();
  Frames(2);
  const engine::Vec2 screen = runtime.input.ScreenSize();
  for (int i : {0, 2, 5}) {
    Slot(i).OpenBuilderSelection();
    Frames(1);
    const auto panel = engine::Ui::ComputeRect(ui.selection->panel->Owner(), screen);
    const auto slot = engine::Ui::ComputeRect(Slot(i).Owner(), screen);
    ASSERT_TRUE(panel && slot);
    // The canvas is 540 units wide, and 0.01 allows for float rounding at either edge.
    EXPECT_GE(panel->x, -0.01f) << "slot " << i;
    EXPECT_LE(panel->x + panel->width, 540.01f) << "slot " << i;
    // Heights are measured from the bottom, so the panel's lower edge must lie above the slot's
    // upper edge.
    EXPECT_GT(panel->y, slot->y + slot->height) << "the panel stands above the slot bar";
    ui.selection->Hide();
  }
  ui.selection->panel->sizeDelta.x = 200;
  // Positions count from the middle of the canvas, at 270. Slot position 540 would put the panel
  // at 270, past its limit of 170, so it is held there; 300 is within the limit and gives 300 -
  // 270 = 30.
  ui.selection->PlaceOver(540);
  EXPECT_FLOAT_EQ(ui.selection->panel->anchoredPosition.x, 170);  // (540 - 200) / 2
  ui.selection->PlaceOver(0);
  EXPECT_FLOAT_EQ(ui.selection->panel->anchoredPosition.x, -170);
  ui.selection->PlaceOver(300);
  EXPECT_FLOAT_EQ(ui.selection->panel->anchoredPosition.x, 30);
}

// --- the collection --------------------------------------------------------------------------

TEST_F(RosterTest, TheCollectionPagesEveryBuilderInDisplayOrderWithItsUpgradeButton) {
  MakeRoster();
  manager->LoadDefault();
  // Alder gets more than the ten cards of a level-up and Digby fewer, so their pages show the same
  // text with the button enabled and disabled.
  manager->AddBuilderXP(kAlder, 12);
  manager->AddBuilderXP(kDigby, 3);
  Frames(1);
  ui.collection->Open(0);
  Frames(1);
  cobbleton::BuilderCollectionDisplay& c = *ui.collection;
  ASSERT_EQ(c.builderCards.size(), 5u);
  EXPECT_EQ(c.pagination->CurrentTotalPages(), 5);
  struct Page {
    const char* name;  // the card's name label
    const char* title;
    const char* info;
    bool enabled;
  };
  // In display order. Rook and Star have no cards, so their names stay hidden, and Star, being
  // exclusive, shows his own instruction instead of the hint about chests.
  const std::vector<Page> pages = {
      {"Builder", "NO UPGRADE", "The basic character cannot be upgraded.", false},
      {"Alder", "UPGRADE", "Requires x10 Alder cards", true},
      {"Digby", "UPGRADE", "Requires x10 Digby cards", false},
      {"??????", "LOCKED", "Open chests to unlock", false},
      {"??????", "LOCKED", "Claim the seventh daily reward", false},
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    c.pagination->SnapToPage(static_cast<int>(i));
    EXPECT_EQ(c.SelectedIndex(), static_cast<int>(i));
    EXPECT_EQ(c.builderCards[i]->nameLabel->text, pages[i].name) << i;
    EXPECT_EQ(c.buttonTitleLabel->text, pages[i].title) << i;
    EXPECT_EQ(c.buttonInfoLabel->text, pages[i].info) << i;
    EXPECT_EQ(c.upgradeButton->interactable, pages[i].enabled) << i;
  }

  // Alder levels from the button: the card pulses, the texts move to the next threshold.
  c.pagination->SnapToPage(1);
  // Page 1 is Alder by display order, although his id is 2.
  cobbleton::LootBoxCard& alder = *c.builderCards[1].Get();
  // The click spends 10 of the 12 cards, which leaves 2 towards the 20 that level 1 costs.
  ASSERT_TRUE(c.upgradeButton->Click());
  EXPECT_EQ(Data(kAlder).level, 1);
  EXPECT_EQ(Data(kAlder).xp, 2);
  // Ten frames land in the middle of the pulse, and the second and a half further down lies past
  // its end, when scale and banner must be back at rest.
  Frames(10);
  EXPECT_GT(alder.PulseScale(), 1.0f);
  EXPECT_TRUE(alder.levelUpBanner->ActiveSelf());
  // Labels count levels from 1, so the record's level 1 reads as "Level 2".
  EXPECT_EQ(alder.levelLabel->text, "Level 2");
  EXPECT_EQ(alder.progressLabel->text, "2 / 20");
  EXPECT_EQ(c.buttonInfoLabel->text, "Requires x20 Alder cards");
  EXPECT_FALSE(c.upgradeButton->interactable);
  Seconds(1.5);
  EXPECT_FLOAT_EQ(alder.PulseScale(), 1.0f);
  EXPECT_FALSE(alder.levelUpBanner->ActiveSelf());
}

TEST_F(RosterTest, CardsShowFoundBuildersLockedOnesAsSilhouettesAndTheBasicOneAtMax) {
  MakeRoster();
  manager->LoadDefault();
  manager->AddBuilderXP(kRook, 4);
  ui.collection->Open(0);
  // Cards stand in display order, so index 2 is Digby and index 3 is Rook.
  const auto& cards = ui.collection->builderCards;
  const cobbleton::LootBoxCard& basic = *cards[0].Get();
  // The basic builder cannot level, so his card shows a full bar and hides the next level instead
  // of counting cards towards a threshold.
  EXPECT_EQ(basic.progressLabel->text, "MAX");
  EXPECT_FLOAT_EQ(basic.xpBar->fillAmount, 1);
  EXPECT_FALSE(basic.nextLevelText->Owner().ActiveSelf());

  const cobbleton::LootBoxCard& rook = *cards[3].Get();
  EXPECT_EQ(rook.nameLabel->text, "Rook");
  EXPECT_EQ(rook.levelLabel->text, "Level 1");
  EXPECT_EQ(rook.progressLabel->text, "4 / 10");
  EXPECT_FLOAT_EQ(rook.xpBar->fillAmount, 0.4f);
  EXPECT_FALSE(rook.preview->Silhouette());
  EXPECT_FLOAT_EQ(rook.statBars[0]->fillAmount, 0.2f);            // dig speed 2 of 10
  // Rook digs at 2 and gains 0.5 a level, and the bar is full at 10. The second bar therefore
  // shows 2.5 / 10, ahead of the first.
  EXPECT_FLOAT_EQ(rook.nextLevelStatBars[0]->fillAmount, 0.25f);  // 2.5 at the next level
  EXPECT_EQ(rook.rarityDisplay->colour.r, manager->GetColorForRarity(BuilderRarity::Rare).r);

  const cobbleton::LootBoxCard& digby = *cards[2].Get();
  EXPECT_EQ(digby.nameLabel->text, "??????");
  EXPECT_EQ(digby.descriptionLabel->text, "Find a card to unlock this character.");
  EXPECT_EQ(digby.levelLabel->text, "?");
  // A builder not yet found keeps his look, level and gains hidden as well as his name.
  EXPECT_TRUE(digby.preview->Silhouette());
  EXPECT_FALSE(digby.nextLevelStatBars[0]->Enabled());
}

TEST_F(RosterTest, ACardWithoutAThresholdShowsAFullBar) {
  auto roster = SmallRoster();
  // The manager copies this to the records, so Rook's card has to draw a bar for 4 cards of 0.
  roster.initialThreshold = 0;
  MakeRoster(std::nullopt, roster);
  manager->LoadDefault();
  manager->AddBuilderXP(kRook, 4);
  ui.collection->Open(3);
  const cobbleton::LootBoxCard& rook = *ui.collection->builderCards[3].Get();
  EXPECT_FALSE(std::isnan(rook.xpBar->fillAmount));
  EXPECT_EQ(rook.xpBar->fillAmount, 1);
  // The bar is full, yet the button stays off: a missing threshold must not offer a level-up.
  EXPECT_FALSE(ui.collection->upgradeButton->interactable);
}

}  // namespace
}  // namespace builders_test
