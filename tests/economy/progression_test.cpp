/*
 * Drives the progression manager together with the level-up screen, stepping a scene frame by
 * frame. Added XP counts at once, while the bar follows over several frames, and the screen opens
 * when the bar has passed the requirement. The level is taken only by a claim, which subtracts the
 * requirement, grants the rewards, runs the row's actions and reports an event. Closing the screen
 * also claims, so a claim must not take effect twice. Other tests call LevelUp directly or go
 * through a save table to reach a given level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "economy/level_up_screen.h"
#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "services/analytics.h"
#include "ui/effects/popup_text.h"
#include "ui/ui_manager.h"

using namespace cobbleton;

namespace {

// Three levels: 100 XP (10 gems), 200 XP (a slot and box kind 2), 1000 XP (25 gems).
std::vector<Level> ThreeLevels() {
  // Rows count from 0 while the level total starts at 1, so level 1 is row 0.
  std::vector<Level> levels(3);
  levels[0].RequiredXP = 100;
  levels[0].Rewards = {{LevelUpRewardType::Gems, 10}};
  levels[0].CustomRewardMessages = {"Well done"};
  levels[1].RequiredXP = 200;
  // 2.7 tells cutting off the fraction, which gives kind 2, from rounding, which would give 3.
  levels[1].Rewards = {{LevelUpRewardType::NewSlot, 0}, {LevelUpRewardType::BuilderBox, 2.7f}};
  levels[2].RequiredXP = 1000;
  levels[2].Rewards = {{LevelUpRewardType::Gems, 25}};
  return levels;
}

class ProgressionTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    // The event list is shared by all tests and outlives the scene, so it is emptied both before
    // and after each one.
    Analytics::ClearEvents();
    resources = CreateResourceManager(scene()).GetComponent<ResourceManager>();
    ui = &scene().CreateObject("UIManager").AddComponent<UIManager>();
    // 500 is the extra XP that each level past the table costs over the one before.
    progression = CreateProgressionManager(scene(), ThreeLevels(), 500).GetComponent<ProgressionManager>();
    for (std::size_t i = 0; i < progression->levels.size(); ++i) {
      // Records the row whose actions ran. The index is captured by value because the listener
      // outlives the loop.
      progression->levels[i].LevelCompleteActions.AddSceneListener([this, i] { actionsRun.push_back(static_cast<int>(i)); });
    }
    progression->OnNewSlot.Add([this] { ++newSlots; });
    progression->OnBuilderBox.Add([this](int kind) { boxes.push_back(kind); });

    bar = &scene().CreateObject("Bar").AddComponent<engine::Image>();
    progression->xpBar = bar;
    levelLabel = &scene().CreateObject("Level").AddComponent<engine::Label>();
    progression->levelText = levelLabel;
    engine::SceneObject& gain = scene().CreateObject("Gain");
    // The label sits on the same object as the pop-up, so that object being active tells whether a
    // gain was shown. It is put to sleep below for the same reason.
    gainLabel = &gain.AddComponent<engine::Label>();
    progression->xpText = gain.AddComponent<PopupText>();
    gain.SetActive(false);

    engine::SceneObject& popup = scene().CreateObject("LevelUpScreen");
    screen = &popup.AddComponent<LevelUpScreen>();
    screen->uiGroup = popup.AddComponent<engine::DisplayGroup>();
    engine::SceneObject& claim = popup.CreateChild("Claim");
    screen->claimButton = claim.AddComponent<engine::Button>();
    screen->rewardDisplayHolder = popup.CreateChild("Rewards");
    screen->lineTemplate = DefaultLevelUpLine();
    // Makes closing the screen by Hide or the back key count as a claim. After a click on the
    // claim button this runs again when the screen closes, and must then change nothing.
    screen->extraCloseAction.AddSceneListener([this] { screen->Claim(); });
    popup.SetActive(false);
    progression->levelUpUI = screen;

    // Comes after the labels and the screen are connected, since tests expect "Level 1" on the
    // label from the start.
    progression->LoadDefault();
    Frames(1);
  }
  void TearDown() override { Analytics::ClearEvents(); }

  double Gems() const { return resources->GetAmount(Resource::Gems); }
  bool ScreenShown() const { return screen->Owner().ActiveSelf(); }
  // Holds the key down for one frame and lets go for another, so a second call is a new press.
  void PressBack() {
    runtime.input.QueueKey(engine::Key::Escape, true);
    Frames(1);
    runtime.input.QueueKey(engine::Key::Escape, false);
    Frames(1);
  }
  // Frames until the screen shows (at most `seconds`); false if it never does.
  bool WaitForScreen(double seconds) {
    // Turns seconds into frames of kStep and looks before each one, so it stops on the first frame
    // that shows the screen. It returns true at once if the screen is already up.
    for (int i = 0; i < seconds / kStep; ++i) {
      if (ScreenShown()) return true;
      Frames(1);
    }
    return ScreenShown();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& d : screen->CurrentDisplays()) out.push_back(d->label->text);
    return out;
  }
  // Goes through Load, so the complete actions of the rows before `row` are replayed and appear in
  // `actionsRun`.
  void SetLevel(int levelTotal, int row, double xp) {
    SaveTable t;
    t.Set("accountLevel", levelTotal);
    t.Set("rewardLevel", row);
    t.Set("accountXp", xp);
    progression->Load(LoadDataWrapper(t));
  }

  // None of these pointers owns its object; the objects live in the scene and are made anew for
  // each test.
  ResourceManager* resources = nullptr;
  UIManager* ui = nullptr;
  ProgressionManager* progression = nullptr;
  LevelUpScreen* screen = nullptr;
  engine::Image* bar = nullptr;
  engine::Label* levelLabel = nullptr;
  engine::Label* gainLabel = nullptr;
  std::vector<int> actionsRun;
  std::vector<int> boxes;
  int newSlots = 0;
};

TEST_F(ProgressionTest, XPAcrossALevelOpensTheScreenOnceAndTheLevelIsTakenOnlyOnClaim) {
  EXPECT_EQ(levelLabel->text, "Level 1");
  progression->AddXP(130, false);
  // The bar trails the XP: the screen waits until the bar itself has passed the requirement.
  Frames(1);
  EXPECT_FALSE(ScreenShown());
  EXPECT_LT(bar->fillAmount, 1);
  ASSERT_TRUE(WaitForScreen(3));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Well done", "10 Gems"}));
  // An open screen left alone for two seconds must not take the level or grant anything.
  Seconds(2);
  EXPECT_EQ(progression->LevelTotal(), 1);
  EXPECT_EQ(Gems(), 0);
  EXPECT_TRUE(actionsRun.empty());
  EXPECT_EQ(ui->TopPopup(), screen);

  ASSERT_TRUE(screen->claimButton->Click());
  EXPECT_EQ(progression->LevelTotal(), 2);
  EXPECT_EQ(progression->CurrentRewardLevel(), 1);
  // 130 - 100 = 30.
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 30);  // the surplus carries over
  EXPECT_EQ(Gems(), 10);
  EXPECT_EQ(actionsRun, std::vector<int>{0});
  EXPECT_EQ(levelLabel->text, "Level 2");
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].id, "LevelUp");
  // The event carries 1, not the new total of 2.
  EXPECT_EQ(Analytics::Events()[0].value, 1);
  // The screen is still fading out here, so the button is locked against a second click.
  EXPECT_FALSE(screen->claimButton->interactable);
  // It fades out and closes; closing does not claim a second time.
  Seconds(1);
  EXPECT_FALSE(ScreenShown());
  EXPECT_FALSE(screen->Active());
  EXPECT_EQ(progression->LevelTotal(), 2);
  EXPECT_EQ(Gems(), 10);
  Seconds(3);
  EXPECT_FALSE(ScreenShown());  // 30 of 200: nothing more to claim
}

TEST_F(ProgressionTest, TheBackKeyClaimsOnce) {
  progression->AddXP(150, false);
  ASSERT_TRUE(WaitForScreen(3));
  // Back closes the screen, and the claim comes from its extraCloseAction, not from the button.
  PressBack();
  EXPECT_FALSE(ScreenShown());
  EXPECT_EQ(progression->LevelTotal(), 2);
  EXPECT_EQ(Gems(), 10);
  // With nothing open the back key goes to the application; nothing is claimed again.
  PressBack();
  EXPECT_EQ(progression->LevelTotal(), 2);
  EXPECT_EQ(Gems(), 10);
  EXPECT_EQ(actionsRun, std::vector<int>{0});
}

TEST_F(ProgressionTest, HidingTheScreenWithoutClaimTakesTheRewardsOnceAndTwiceHidingChangesNothing) {
  // Only 1 XP above the requirement: the trailing bar must itself get past 100, so the wait below
  // allows more time than the tests with a larger surplus.
  progression->AddXP(101, false);
  ASSERT_TRUE(WaitForScreen(10));
  screen->Hide();
  screen->Hide();
  EXPECT_EQ(progression->LevelTotal(), 2);
  EXPECT_EQ(Gems(), 10);
}

TEST_F(ProgressionTest, XPExactlyAtTheRequirementDoesNotOpenTheScreen) {
  progression->AddXP(100, false);
  Seconds(10);
  EXPECT_FALSE(ScreenShown());
  // The bar is as good as full at 100 of 100, yet the screen needs more than the requirement, not
  // just the requirement.
  EXPECT_NEAR(bar->fillAmount, 1, 1e-4);
}

TEST_F(ProgressionTest, XPGainedWhileTheScreenIsOpenKeepsAddingAndOpensItAgainAfterTheClaim) {
  progression->AddXP(120, false);
  ASSERT_TRUE(WaitForScreen(3));
  progression->AddXP(300, false);
  ASSERT_TRUE(screen->claimButton->Click());
  // 120 + 300 - 100 = 320, which again exceeds the 200 of the next level, so the screen has to
  // come back. The second claim then leaves 320 - 200 = 120.
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 320);
  // Without this pause the wait would return at once on the screen that is still fading out, and
  // the lines would be those of the old level.
  Seconds(0.6);  // the fade-out
  ASSERT_TRUE(WaitForScreen(5));
  // This row has no message of its own, so only the lines for its rewards appear.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"An extra builder slot", "A bonus builder box"}));
  ASSERT_TRUE(screen->claimButton->Click());
  EXPECT_EQ(newSlots, 1);
  EXPECT_EQ(boxes, std::vector<int>{2});  // the box kind, truncated
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 120);
}

TEST_F(ProgressionTest, TheBarStartsTheNextLevelFromTheSurplusSoASmallRequirementIsNotPassedEarly) {
  // Lowered from 200 to 20. The bar stood above 100 at the claim; if it kept that value it would
  // be past 20 and open the screen with only 110 - 100 = 10 XP earned.
  progression->levels[1].RequiredXP = 20;
  progression->AddXP(110, false);
  ASSERT_TRUE(WaitForScreen(5));
  ASSERT_TRUE(screen->claimButton->Click());
  EXPECT_LE(progression->DisplayedXP(), progression->CurrentXP() + 1e-6);
  Seconds(5);
  EXPECT_FALSE(ScreenShown());  // 10 of 20
  EXPECT_EQ(progression->LevelTotal(), 2);
}

TEST_F(ProgressionTest, LevelsPastTheTableCostPostmaxScalingMoreEachAndRepeatTheLastRow) {
  SetLevel(3, 2, 0);
  EXPECT_DOUBLE_EQ(progression->CurrentRequiredXP(), 1000);
  // From level 3 on, the cost is 1000 + 500 * (level - 3), so level 6 needs 2500.
  const double expected[] = {1000, 1500, 2000, 2500};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(progression->CurrentRequiredXP(), expected[i]) << "level " << 3 + i;
    // Adds exactly the requirement and claims without the screen, so no surplus carries into the
    // next round.
    progression->AddXP(static_cast<float>(expected[i]), false);
    progression->LevelUp();
    EXPECT_EQ(progression->CurrentRewardLevel(), 2);
  }
  EXPECT_EQ(progression->LevelTotal(), 7);
  EXPECT_EQ(Gems(), 4 * 25);
  // The load replayed rows 0 and 1; each claim past the table runs the last row's actions.
  EXPECT_EQ(actionsRun, (std::vector<int>{0, 1, 2, 2, 2, 2}));
}

TEST_F(ProgressionTest, TheMultiplierAndTheBoostScaleOnlyXPFromWork) {
  progression->SetXPMultiplier(1.5f);
  progression->AddXPBoost(60);
  progression->AddXP(2, true);
  // 2 * 1.5 * 2 = 6: the boost doubles work XP on top of the multiplier.
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 6);
  EXPECT_FALSE(gainLabel->Owner().ActiveSelf());  // under 15: no pop-up
  progression->AddXP(5, true);
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 21);
  EXPECT_TRUE(gainLabel->Owner().ActiveSelf());
  // 5 * 3 = 15 reaches the pop-up's threshold, and the text shows the scaled gain, not the 5
  // passed in.
  EXPECT_EQ(gainLabel->text, "+15XP");
  progression->AddXP(4, false);
  // XP not from work is added unscaled: 21 + 4 = 25.
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 25);
  // Negative and undefined amounts are ignored, so XP never falls through AddXP and cannot turn
  // into NaN.
  progression->AddXP(-50, true);
  progression->AddXP(std::numeric_limits<float>::quiet_NaN(), false);
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 25);
  // The boost runs down in real time.
  Seconds(61);
  EXPECT_FLOAT_EQ(progression->XPBoostTime(), 0);
  progression->AddXP(2, true);
  // With the boost over, the multiplier still applies: 2 * 1.5 = 3, and 25 + 3 = 28.
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 28);
}

TEST_F(ProgressionTest, APercentageIsOfTheCurrentRequirementAndAlwaysPopsUp) {
  progression->AddXPPercentage(0.05f);
  // 5% of 100, computed from the float 0.05f, which is not exactly 0.05. The gain is below 15 and
  // still pops up.
  EXPECT_DOUBLE_EQ(progression->CurrentXP(), 100 * static_cast<double>(0.05f));
  EXPECT_EQ(gainLabel->text, "+5XP");
  EXPECT_TRUE(gainLabel->Owner().ActiveSelf());
}

TEST_F(ProgressionTest, SavesAndLoadsTheLevelTheXPAndTheBoost) {
  progression->AddXP(150, false);
  progression->LevelUp();
  progression->AddXPBoost(30);
  SaveTable table;
  progression->Save(SaveDataWrapper(table));
  // The fallbacks of 0 differ from the expected values, so a key that was not saved fails the
  // check. The XP is 150 - 100 = 50.
  EXPECT_EQ(LoadDataWrapper(table).LoadData("accountLevel", 0), 2);
  EXPECT_EQ(LoadDataWrapper(table).LoadData("rewardLevel", 0), 1);
  EXPECT_DOUBLE_EQ(LoadDataWrapper(table).LoadData("accountXp", 0.0), 50);
  EXPECT_FLOAT_EQ(LoadDataWrapper(table).LoadData("xpBoostTime", 0.0f), 30);

  // The old manager is gone before the new one is made. From here on `progression` must not be
  // used.
  scene().Destroy(progression->Owner());
  Frames(1);
  auto* loaded = CreateProgressionManager(scene(), ThreeLevels()).GetComponent<ProgressionManager>();
  loaded->Load(LoadDataWrapper(table));
  EXPECT_EQ(loaded->LevelTotal(), 2);
  EXPECT_EQ(loaded->CurrentRewardLevel(), 1);
  EXPECT_DOUBLE_EQ(loaded->CurrentXP(), 50);
  EXPECT_DOUBLE_EQ(loaded->DisplayedXP(), 50);  // the bar does not animate after a load
  EXPECT_FLOAT_EQ(loaded->XPBoostTime(), 30);
}

TEST_F(ProgressionTest, ReplayedLevelActionsRunOnceHoweverOftenTheGameLoads) {
  SaveTable table;
  table.Set("accountLevel", 3);
  table.Set("rewardLevel", 2);
  table.Set("accountXp", 5.0);
  progression->Load(LoadDataWrapper(table));
  // The second load reaches the same row, so rows 0 and 1 must not run again. Row 2 is the
  // current, uncompleted one and does not run at all.
  progression->Load(LoadDataWrapper(table));
  EXPECT_EQ(actionsRun, (std::vector<int>{0, 1}));
  EXPECT_EQ(Gems(), 0);  // a replay grants nothing
  EXPECT_EQ(newSlots, 0);
}

TEST_F(ProgressionTest, SavedValuesOutOfRangeAreMendedOrRefusedAndLoggedWhileTheRestLoads) {
  const struct {
    const char* name;
    // Writes only the keys a case is about. Keys left out must come back as their defaults: level
    // 1, row 0, no XP.
    std::function<void(SaveTable&)> fill;
    // The level total and the reward row are mended separately: with row 9 and level 12 saved, the
    // row drops to 2, the last one, while 12 is kept.
    int levelTotal, row;
    double xp;
    const char* logged;
  } cases[] = {
      {"a reward row past the table", [](SaveTable& t) { t.Set("rewardLevel", 9); t.Set("accountLevel", 12); }, 12, 2,
       0, "The saved \"rewardLevel\" 9 lies outside the level table; read as 2"},
      {"a negative reward row", [](SaveTable& t) { t.Set("rewardLevel", -1); }, 1, 0, 0, "read as 0"},
      {"an account level below 1", [](SaveTable& t) { t.Set("accountLevel", 0); t.Set("accountXp", 7.0); }, 1, 0, 7,
       "Refused the saved \"accountLevel\" 0"},
      {"XP that is not a number",
       [](SaveTable& t) {
         t.Set("accountXp", std::numeric_limits<double>::quiet_NaN());
         t.Set("accountLevel", 4);
       },
       4, 0, 0, "Refused the saved \"accountXp\" NaN"},
      {"XP of another kind", [](SaveTable& t) { t.Set("accountXp", std::string("lots")); t.Set("rewardLevel", 1); }, 1,
       1, 0, "Refused the saved \"accountXp\": it holds another kind of value"},
  };
  for (const auto& c : cases) {
    // The manager is shared by the cases, so it goes back to a fresh game before each.
    progression->LoadDefault();
    SaveTable table;
    c.fill(table);
    engine::LogCapture log;
    EXPECT_NO_THROW(progression->Load(LoadDataWrapper(table))) << c.name;
    EXPECT_EQ(progression->LevelTotal(), c.levelTotal) << c.name;
    EXPECT_EQ(progression->CurrentRewardLevel(), c.row) << c.name;
    EXPECT_DOUBLE_EQ(progression->CurrentXP(), c.xp) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
  }
}

TEST_F(ProgressionTest, WithNoRequirementToDivideByTheBarShowsEmptyAndNoScreenOpens) {
  // Without rows the requirement is 0, and 50 / 0 would not give a usable fill. The fill must be 0
  // instead, and the 50 XP must not count as passing a requirement.
  progression->levels.clear();
  progression->AddXP(50, false);
  Seconds(3);
  EXPECT_EQ(progression->CurrentRequiredXP(), 0);
  EXPECT_EQ(progression->XPFill(), 0);
  EXPECT_EQ(bar->fillAmount, 0);
  EXPECT_FALSE(std::isnan(bar->fillAmount));
  EXPECT_FALSE(ScreenShown());
}

}  // namespace
