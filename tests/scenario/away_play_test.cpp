// Time away and every day played through the real game scene: a save left an hour ago, a pause
// in the background, the return screen's buttons, the calendar's window and popup, and where
// the calendar button stands on the screen.
#include <string>
#include <vector>

#include "app/play_script.h"
#include "builders/builder_manager.h"
#include "economy/progression_manager.h"
#include "common/game_fixture.h"
#include "economy/daily_reward_manager.h"
#include "economy/resource_manager.h"
#include "economy/return_to_game_handler.h"
#include "engine/time/clock.h"
#include "engine/ui/widgets.h"
#include "scene/away_interface.h"
#include "scene/economy_hud.h"
#include "services/notifications.h"

using namespace cobbleton;
using engine::Clock;

namespace {

class AwayPlayTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Clock::SetSource([this] { return now; });
    Clock::SetLocalOffset(std::chrono::seconds(0));
  }
  void Play(const std::string& text) {
    app::PlayScript script;
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  // A game played for a moment and closed: its save is stamped now.
  void LeaveAGame() {
    StartGame();
    Seconds(1);
    runtime->Quit();
  }
  static double Gold() { return ResourceManager::Instance()->GetAmount(Resource::Gold); }
  static double Gems() { return ResourceManager::Instance()->GetAmount(Resource::Gems); }
  engine::SceneObject* Object(const std::string& path) { return scene().Find(path); }
  bool Shown(const std::string& path) {
    engine::SceneObject* o = Object(path);
    return o && o->ActiveInHierarchy();
  }
  std::string Text(const std::string& path) {
    engine::SceneObject* o = Object(path);
    return o && o->GetComponent<engine::Label>() ? o->GetComponent<engine::Label>()->text : "(none)";
  }
  static constexpr const char* kScreen = "AwayCanvas/ReturnScreen";
  static constexpr const char* kIncome = "AwayCanvas/ReturnScreen/Panel/Amount/IncomeLabel";

  Clock::TimePoint now = *Clock::FromUtc({2026, 6, 1, 10, 0, 0});
};

TEST_F(AwayPlayTest, ASaveStampedAnHourAgoShowsTheReturnScreenWithTheHoursGold) {
  LeaveAGame();
  now += std::chrono::hours(1);
  StartGame();
  Seconds(0.5);
  ASSERT_TRUE(Shown(kScreen));
  // 3600 s x 0.5, taken plainly or doubled by the bonus break.
  EXPECT_EQ(Text(kIncome), "1.8k");
  ASSERT_TRUE(Shown("AwayCanvas/ReturnScreen/Panel/NoAdButton"));
  const double gold = Gold();
  Play("advert finished\nclick AdButton\nwait 4\n");
  EXPECT_NEAR(Gold(), gold + 3600, 60);  // a block or two may pay meanwhile
  EXPECT_FALSE(Shown(kScreen));
  EXPECT_EQ(ReturnToGameHandler::Instance()->StoredTime(), 0);
}

// Without adverts (the advert-free players) one "Claim" pays double at once.
TEST_F(AwayPlayTest, WithoutAdvertsOneClaimPaysDouble) {
  LeaveAGame();
  now += std::chrono::hours(1);
  StartGame();
  ReturnToGameHandler::Instance()->adsDisabled = [] { return true; };
  Seconds(0.5);
  ASSERT_TRUE(Shown(kScreen));
  EXPECT_EQ(Text(kIncome), "3.6k");
  EXPECT_FALSE(Shown("AwayCanvas/ReturnScreen/Panel/NoAdButton"));
  EXPECT_EQ(Text("AwayCanvas/ReturnScreen/Panel/AdButton/Label"), "Claim");
  const double gold = Gold();
  Play("click AdButton\n");
  EXPECT_NEAR(Gold(), gold + 3600, 60);
  EXPECT_FALSE(Shown(kScreen));
}

// The game closed while the return screen was up: the unpaid hour is kept in the save and paid
// with the next absence.
TEST_F(AwayPlayTest, AnUnclaimedReturnIsPaidWithTheNextAbsence) {
  LeaveAGame();
  now += std::chrono::hours(1);
  StartGame();
  Seconds(0.5);
  ASSERT_TRUE(Shown(kScreen));
  runtime->Quit();
  now += std::chrono::minutes(10);
  StartGame();
  Seconds(0.5);
  ASSERT_TRUE(Shown(kScreen));
  EXPECT_EQ(Text(kIncome), "2.1k");  // (3600 + 600 s) x 0.5, the half second of play aside
  EXPECT_NEAR(ReturnToGameHandler::Instance()->StoredTime(), 4200.5, 1);
}

TEST_F(AwayPlayTest, AFinishedAdvertPaysDoubleAndASkippedOneLeavesThePlainClaim) {
  std::vector<AdvertResult> outcomes{AdvertResult::Skipped, AdvertResult::Finished};
  for (AdvertResult outcome : outcomes) {
    LeaveAGame();
    now += std::chrono::hours(1);
    StartGame();
    std::vector<std::string> watched;
    ReturnToGameHandler* handler = ReturnToGameHandler::Instance();
    handler->showAdvert = [outcome](std::function<void(AdvertResult)> done) { done(outcome); };
    handler->OnAdvertWatched.Add([&watched](std::string placement) { watched.push_back(placement); });
    Seconds(0.5);
    ASSERT_TRUE(Shown(kScreen));
    EXPECT_EQ(Text(kIncome), "1.8k");
    ASSERT_TRUE(Shown("AwayCanvas/ReturnScreen/Panel/NoAdButton"));
    const double gold = Gold();
    Play("click AdButton\n");
    if (outcome == AdvertResult::Finished) {
      EXPECT_NEAR(Gold(), gold + 3600, 60);
      EXPECT_EQ(watched, std::vector<std::string>{"idle_double"});
      EXPECT_FALSE(Shown(kScreen));
    } else {
      EXPECT_TRUE(Shown(kScreen));
      EXPECT_TRUE(watched.empty());
      Play("click NoAdButton\n");
      EXPECT_NEAR(Gold(), gold + 1800, 60);
      EXPECT_FALSE(Shown(kScreen));
    }
    runtime->Quit();
  }
}

TEST_F(AwayPlayTest, AnHourInTheBackgroundPaysOnResumeAndTheRemindersComeAndGo) {
  // A fresh process: the notification service starts with this game.
  LocalNotifications::LocalNotificationManager::ResetForTests();
  StartGame();
  Play("wait 1\npause\n");
  const auto reminders = LocalNotifications::DesktopLocalNotificationServices::ReadRecorded();
  ASSERT_EQ(reminders.size(), 5u);  // paused at 10:00 local: no reminder 0
  EXPECT_EQ(reminders.back().title, "You have 5 days worth of \xF0\x9F\x92\xB0 to spend!");
  Play("wait 3600\nresume\nwait 0.5\n");
  EXPECT_TRUE(LocalNotifications::DesktopLocalNotificationServices::ReadRecorded().empty());
  ASSERT_TRUE(Shown(kScreen));
  EXPECT_EQ(Text(kIncome), "1.8k");
}

TEST_F(AwayPlayTest, ClaimingTodaysTileTurnsItClaimedAndTheNextDayOffersTheNext) {
  StartGame();
  Seconds(0.5);
  ASSERT_TRUE(Shown("Canvas/DailyButton"));
  const double gems = Gems();
  Play("click DailyButton\nclick DailyShowButton\n");
  EXPECT_EQ(Text("AwayCanvas/DailyPopup/Panel/Title/Text"), "10 Gems");
  // The back key closes the detail and brings the window's own controls back.
  Play("key Escape\n");
  EXPECT_FALSE(Shown("AwayCanvas/DailyPopup"));
  EXPECT_TRUE(Shown("AwayCanvas/DailyWindow/Panel/DailyShowButton"));
  EXPECT_FALSE(runtime->QuitRequested());
  Play("click DailyShowButton\nclick DailyClaimButton\n");
  EXPECT_EQ(Gems(), gems + 10);
  EXPECT_EQ(Text("AwayCanvas/DailyWindow/Panel/Tiles/Day1/Day/Text"), "Claimed");
  EXPECT_EQ(Text("AwayCanvas/DailyWindow/Panel/Tiles/Day2/Day/Text"), "DAY 2");
  EXPECT_TRUE(Shown("AwayCanvas/DailyWindow/Panel/NextRewardLabel"));
  // Claimed a second or two after 10:00 on the script's clock: about 14 hours to midnight.
  EXPECT_EQ(Text("AwayCanvas/DailyWindow/Panel/NextRewardLabel/Text").rfind("Next reward in 13:59:5", 0), 0u);
  Play("click DailyCloseButton\n");
  EXPECT_FALSE(Shown("AwayCanvas/DailyWindow"));
  EXPECT_FALSE(Shown("Canvas/DailyButton"));
  runtime->Quit();

  now += std::chrono::hours(24);
  StartGame();
  Seconds(0.5);
  ASSERT_TRUE(Shown("Canvas/DailyButton"));
  Play("click DailyButton\n");
  EXPECT_EQ(Text("AwayCanvas/DailyWindow/Panel/Tiles/Day1/Day/Text"), "Claimed");
  EXPECT_EQ(Text("AwayCanvas/DailyWindow/Panel/Tiles/Day2/Day/Text"), "Today");
}

// The calendar's grants that belong to other rooms, as the game scene binds them: a box goes
// where the level-up's boxes go, an exclusive card to the roster.
TEST_F(AwayPlayTest, TheSceneSendsBoxesToTheBoxHandlerAndCardsToTheRoster) {
  StartGame();
  Seconds(0.5);
  DailyRewardManager* daily = DailyRewardManager::Instance();
  std::vector<int> boxes;
  ProgressionManager::Instance()->OnBuilderBox.Add([&boxes](int kind) { boxes.push_back(kind); });
  const DailyReward& card = daily->rewards.back();
  ASSERT_EQ(card.type, DailyRewardType::ExclusiveCard);
  BuilderData* starlight = BuilderManager::Instance()->GetBuilderData("Starlight");
  ASSERT_NE(starlight, nullptr);
  ASSERT_FALSE(starlight->Unlocked());
  daily->ClaimReward(card);
  EXPECT_TRUE(starlight->Unlocked());
  daily->ClaimReward({DailyRewardType::Chest, 2, "Box", "", "panel"});
  EXPECT_EQ(boxes, std::vector<int>{2});
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Portrait, square (laid out as portrait) and landscape: the calendar button stays on the
// screen, and no two of the HUD's standing controls (the balances, the bars, the upgrades, the
// collection, the calendar, the store, the options, the bonus offer, the income boost, the map, the
// trophies) cover each other.
TEST_F(AwayPlayTest, TheHudsControlsKeepClearOfEachOther) {
  for (const engine::Vec2 shape : testing_support::kWindowShapes) {
    const std::string where = StartGameIn(shape);
    const auto rect = [&](const char* name) {
      engine::SceneObject* found = nullptr;
      scene().ForEachObject([&](engine::SceneObject& o) {
        if (!found && o.Name() == name) found = &o;
      });
      const auto r = found ? engine::Ui::ComputeRect(*found, shape) : std::nullopt;
      EXPECT_TRUE(r) << name;
      return r.value_or(engine::Rect{});
    };
    const engine::Rect canvas = rect("Canvas");
    const engine::Rect daily = rect("DailyButton");
    EXPECT_GE(daily.x, 0) << where;
    EXPECT_LE(daily.x + daily.width, canvas.width) << where;
    EXPECT_GE(daily.y, hud::kSlotRowHeight) << where;
    EXPECT_LE(daily.y + daily.height, canvas.height) << where;
    const std::vector<const char*> controls{"GoldPanel", "GemPanel", "ProgressPanel", "LevelPanel", "UpgradeBar",
                                            "CollectionButton", "DailyButton", "StoreButton", "OptionsButton",
                                            "BonusButton", "ExtraBoostButton", "MapButton",
                                            "TrophyButton", "StatsButton"};
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(rect(controls[i]), rect(controls[j]))) << where << ": " << controls[i] << " and " << controls[j];
    runtime->Quit();
  }
}

}  // namespace
