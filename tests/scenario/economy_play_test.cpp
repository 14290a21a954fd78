// The economy played through the HUD, as a player would: the upgrade bar, the level bar and the
// level-up popup of the real game scene.
#include <string>
#include <vector>

#include "app/play_script.h"
#include "common/game_fixture.h"
#include "economy/level_up_screen.h"
#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "economy/upgrade_manager.h"
#include "engine/ui/widgets.h"
#include "scene/economy_hud.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"
#include "site/game_camera.h"

using namespace cobbleton;

namespace {

class EconomyPlayTest : public testing_support::GameTest {
 protected:
  void Play(const std::string& text) {
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  static double Gold() { return ResourceManager::Instance()->GetAmount(Resource::Gold); }
  static double Gems() { return ResourceManager::Instance()->GetAmount(Resource::Gems); }
  static int Level(UpgradeType t) { return UpgradeManager::Instance()->GetUpgrade(t)->Level(); }
  static int AccountLevel() { return ProgressionManager::Instance()->LevelTotal(); }
  engine::SceneObject* Object(const std::string& path) { return scene().Find(path); }
  std::string Text(const std::string& path) {
    engine::SceneObject* o = Object(path);
    return o && o->GetComponent<engine::Label>() ? o->GetComponent<engine::Label>()->text : "(none)";
  }
  bool LevelUpShown() { return Object("LevelUpCanvas/LevelUpScreen")->ActiveSelf(); }
  // Plays second by second until the level-up popup shows, for at most `seconds`.
  bool WaitForLevelUp(int seconds) {
    for (int i = 0; i < seconds && !LevelUpShown(); ++i) Play("wait 1\n");
    return LevelUpShown();
  }

  app::PlayScript script;
};

TEST_F(EconomyPlayTest, BuysEachUpgradeFromTheHudThenClaimsLevelUpsByButtonAndByTheBackKey) {
  StartGame();
  Play("wait 0.5\n");
  ASSERT_EQ(Text("Canvas/UpgradeBar/DigPowerUpgrade/Price"), "<sprite index=0> 100");
  const double before = Gold();
  Play("click DigPowerUpgrade\nclick EarningUpgrade\nclick SlotUpgrade\n");
  EXPECT_EQ(Level(UpgradeType::DigPower), 1);
  EXPECT_EQ(Level(UpgradeType::EarningMultiplier), 1);
  EXPECT_EQ(Level(UpgradeType::UnlockSlot), 1);
  EXPECT_LT(Gold(), before - 500 + 50);  // 100 + 150 + 250, and a block or two paid meanwhile
  EXPECT_EQ(Text("Canvas/UpgradeBar/DigPowerUpgrade/Level"), "Lv 1");
  EXPECT_EQ(Text("Canvas/UpgradeBar/DigPowerUpgrade/Price"), "<sprite index=0> 140");
  // The slot upgrade is at its maximum for the slots there are.
  EXPECT_EQ(Text("Canvas/UpgradeBar/SlotUpgrade/Price"), "MAXED");
  EXPECT_FALSE(Object("Canvas/UpgradeBar/SlotUpgrade")->GetComponent<engine::Button>()->IsInteractableInHierarchy());

  EXPECT_EQ(Text("Canvas/LevelPanel/LevelPill/LevelLabel"), "Level 1");
  ASSERT_TRUE(WaitForLevelUp(120));
  // Gem rewards dug out meanwhile pay too; the level-ups' own gems are what is counted.
  double rewardGems = 0;
  const auto token = RewardObject::OnRewardClaimed.Add([&rewardGems](const RewardObject& r, bool ad) {
    if (r.Type == RewardType::GemAmount) rewardGems += ad ? 4.0 * r.RewardAmount : r.RewardAmount;
  });
  const double gems = Gems();
  Play("wait 1\nclick ClaimButton\nwait 1\n");
  EXPECT_EQ(AccountLevel(), 2);
  EXPECT_EQ(Gems(), gems + 10 + rewardGems);
  EXPECT_EQ(Text("Canvas/LevelPanel/LevelPill/LevelLabel"), "Level 2");
  EXPECT_FALSE(LevelUpShown());

  ASSERT_TRUE(WaitForLevelUp(120));
  Play("wait 1\nkey Escape\n");
  EXPECT_EQ(AccountLevel(), 3);
  EXPECT_FALSE(LevelUpShown());
  EXPECT_FALSE(runtime->QuitRequested());  // the key went to the popup, not to the game
  EXPECT_EQ(Gems(), gems + 20 + rewardGems);
  RewardObject::OnRewardClaimed.Remove(token);
}

TEST_F(EconomyPlayTest, TheNextBuildingStartsAfreshWithGoldAndUpgradesAndKeepsTheLevelAndGems) {
  GameOptions options;
  options.builders = 40;
  StartGame(options);
  Play("wait 0.5\nclick DigPowerUpgrade\nclick DigPowerUpgrade\nclick EarningUpgrade\n");
  ASSERT_EQ(Level(UpgradeType::DigPower), 2);
  Play("wait 90\n");
  ASSERT_TRUE(DigManager::Instance()->Completed());
  // Nothing is for sale on a finished building: the next-building control stands in the bar's place.
  EXPECT_FALSE(Object("Canvas/UpgradeBar")->ActiveSelf());
  if (LevelUpShown()) Play("click ClaimButton\nwait 1\n");
  const int level = AccountLevel();
  const double gems = Gems();
  ASSERT_GT(level, 1);
  ASSERT_GT(Gold(), 600);

  Play("click NextBuildingButton\nwait 1.6\n");
  ASSERT_EQ(DigManager::Instance()->BuildID(), 1);
  EXPECT_LT(Gold(), 600);
  for (int i = 0; i < kUpgradeTypeCount; ++i) EXPECT_EQ(Level(static_cast<UpgradeType>(i)), 0) << i;
  EXPECT_EQ(Text("Canvas/UpgradeBar/DigPowerUpgrade/Price"), "<sprite index=0> 100");
  EXPECT_TRUE(Object("Canvas/UpgradeBar")->ActiveSelf());
  EXPECT_EQ(AccountLevel(), level);
  EXPECT_EQ(Gems(), gems);
}

TEST_F(EconomyPlayTest, QuittingKeepsTheUpgradesAndTheLevelForTheNextStart) {
  StartGame();
  Play("wait 0.5\nclick DigPowerUpgrade\nclick EarningUpgrade\nclick DigPowerUpgrade\n");
  ASSERT_TRUE(WaitForLevelUp(120));
  Play("click ClaimButton\nwait 1\n");
  ASSERT_EQ(AccountLevel(), 2);
  const double xp = ProgressionManager::Instance()->CurrentXP();
  runtime->Quit();

  StartGame();
  Seconds(0.1);
  EXPECT_EQ(Level(UpgradeType::DigPower), 2);
  EXPECT_EQ(Level(UpgradeType::EarningMultiplier), 1);
  EXPECT_EQ(AccountLevel(), 2);
  EXPECT_GE(ProgressionManager::Instance()->CurrentXP(), xp);
  EXPECT_EQ(Text("Canvas/LevelPanel/LevelPill/LevelLabel"), "Level 2");
  EXPECT_EQ(Text("Canvas/UpgradeBar/DigPowerUpgrade/Level"), "Lv 2");
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// In a portrait phone and a landscape window alike: the economy's controls stay on the screen,
// above the strip kept for the builder slots, clear of each other and of the balances and the
// building's progress bar; the building is raised where the bar runs along the bottom.
TEST_F(EconomyPlayTest, TheControlsKeepClearOfTheSlotStripTheTopPanelsAndEachOther) {
  const struct {
    engine::Vec2 screen;
    float lift;
  } shapes[] = {{{540, 960}, 0.1f}, {{1280, 720}, 0}, {{720, 1280}, 0.1f}, {{960, 540}, 0}};
  for (const auto& shape : shapes) {
    StartGame();
    runtime->input.SetScreenSize(shape.screen);
    Seconds(0.1);
    const std::string where = std::to_string(static_cast<int>(shape.screen.x)) + "x" +
                              std::to_string(static_cast<int>(shape.screen.y));
    const auto rect = [&](const char* path) {
      const auto r = engine::Ui::ComputeRect(*Object(path), shape.screen);
      EXPECT_TRUE(r) << path;
      return r.value_or(engine::Rect{});
    };
    const engine::Rect canvas = rect("Canvas");
    std::vector<engine::Rect> mine;
    for (const char* b : {"Canvas/UpgradeBar/DigPowerUpgrade", "Canvas/UpgradeBar/EarningUpgrade",
                          "Canvas/UpgradeBar/SlotUpgrade", "Canvas/LevelPanel"})
      mine.push_back(rect(b));
    for (std::size_t i = 0; i < mine.size(); ++i) {
      const engine::Rect& r = mine[i];
      EXPECT_GE(r.y, hud::kSlotRowHeight) << where << " #" << i;
      EXPECT_GE(r.x, 0) << where << " #" << i;
      EXPECT_LE(r.x + r.width, canvas.width) << where << " #" << i;
      EXPECT_LE(r.y + r.height, canvas.height) << where << " #" << i;
      for (std::size_t j = i + 1; j < mine.size(); ++j) EXPECT_FALSE(Overlap(r, mine[j])) << where << " #" << i << j;
      for (const char* top : {"Canvas/GoldPanel", "Canvas/GemPanel", "Canvas/ProgressPanel"})
        EXPECT_FALSE(Overlap(r, rect(top))) << where << " #" << i << " " << top;
    }
    EXPECT_FLOAT_EQ(DigManager::Instance()->cam->viewLift, shape.lift) << where;
  }
}

}  // namespace
