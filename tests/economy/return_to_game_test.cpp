// Offline earnings: what the return screen offers after each absence, how each button pays, the
// reminders planned for a pause, and the stored seconds in the save.
#include "economy/return_to_game_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/managers_fixture.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "frame/save_manager.h"
#include "services/notifications.h"

using namespace cobbleton;
using engine::Clock;
using LocalNotifications::LocalNotificationManager;

namespace {

// Keeps what was scheduled and cancelled, as the phone would.
struct RecordingService : LocalNotifications::ILocalNotificationServices {
  struct Posted {
    int id;
    std::int64_t delay;
    std::string title, message;
  };
  // Static because the notification manager builds its own service through a factory and the tests
  // hold no pointer to it. The lists outlive each test, so SetUp has to clear them.
  static inline std::vector<Posted> posted;
  static inline std::vector<int> cancelled;
  // Reports completion before returning, so the manager is ready without waiting for a later
  // frame.
  void Initialise(std::function<void()> onComplete) override { onComplete(); }
  void CancelAllLocalNotifications() override {}
  void CancelLocalNotification(int id) override { cancelled.push_back(id); }
  void ScheduleLocalNotification(const LocalNotifications::BaseLocalNotification& n) override {
    // Keeps the delay in seconds from the test clock at the moment of scheduling, which lets a
    // test compare it with a planned delay without knowing the fire date.
    posted.push_back({n.Id(), std::chrono::duration_cast<std::chrono::seconds>(n.FireDate() - Clock::Now()).count(),
                      n.Title(), n.Message()});
  }
  LocalNotifications::NotificationsEnabledState NotificationsEnabled() const override {
    return LocalNotifications::NotificationsEnabledState::Unknown;
  }
};

// The most seconds of absence that are stored, set to one hour to keep the expected amounts small.
constexpr double kCap = 3600;

// Runs the handler on a small return screen of its own with a clock the test controls. Income here
// is one gold per second of absence, so stored seconds and the doubled payout are the same number.
class ReturnToGameTest : public testing_support::ManagersTest {
 protected:

  // The clock source and the notification service are put in place before the base SetUp, so the
  // managers it creates already see them.
  void SetUp() override {
    RecordingService::posted.clear();
    RecordingService::cancelled.clear();
    Clock::Reset();
    // The lambda reads the member at each call, so a test moves time by assigning to now.
    Clock::SetSource([this] { return now; });
    LocalNotificationManager::SetImplementationsForTests(
        std::vector<LocalNotificationManager::Factory>{[] { return std::make_unique<RecordingService>(); }});
    ManagersTest::SetUp();

    engine::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& screenObject = canvas.CreateChild("ReturnScreen");
    screen = &screenObject.AddComponent<UIWindow>();
    label = &screenObject.CreateChild("Income").AddComponent<engine::Label>();
    doubling = &screenObject.CreateChild("AdButton").AddComponent<engine::Button>();
    doublingText = &doubling->Owner().CreateChild("Label").AddComponent<engine::Label>();
    plain = &screenObject.CreateChild("NoAdButton").AddComponent<engine::Button>();
    // The screen starts closed; a test that finds it active knows the handler opened it.
    screenObject.SetActive(false);

    handler = &scene().CreateObject("Handler").AddComponent<ReturnToGameHandler>();
    handler->idleTimeCap = kCap;
    handler->returnToGameScreen = engine::Ref<UIWindow>(screen);
    handler->incomeGeneratedLabel = engine::Ref<engine::Label>(label);
    handler->adButton = engine::Ref<engine::Button>(doubling);
    handler->adButtonText = engine::Ref<engine::Label>(doublingText);
    handler->noAdButton = engine::Ref<engine::Button>(plain);
    handler->OnAdvertWatched.Add([this](std::string placement) { placements.push_back(placement); });
    // Runs a frame once the references are set, so the handler starts with its screen, labels and
    // buttons in place.
    Frames(1);
  }
  // The managers are taken down first, while the test clock and the recording service are still
  // there. After that the globals are put back, because the clock source refers to this fixture
  // and must not outlive it.
  void TearDown() override {
    ManagersTest::TearDown();
    LocalNotificationManager::SetImplementationsForTests(std::nullopt);
    Clock::Reset();
  }
  // A rewarded advert that ends as told, at once.
  void AdvertsEnd(AdvertResult result) {
    // The result is delivered inside the call, so when Click returns, the payout and the closing
    // of the screen can be checked at once. A test that never calls AdvertsEnd leaves showAdvert
    // unset, which the handler treats as adverts not being offered.
    handler->showAdvert = [this, result](std::function<void(AdvertResult)> done) {
      ++advertsShown;
      done(result);
    };
  }
  // Reads the screen object's own flag and does not take its parents into account.
  [[nodiscard]] bool ScreenShown() const { return screen->Owner().ActiveSelf(); }

  // Noon UTC. The hour matters to the reminder tests, since a pause at noon plans no reminder 0.
  Clock::TimePoint now = *Clock::FromUtc({2026, 5, 4, 12, 0, 0});
  UIWindow* screen = nullptr;
  engine::Label* label = nullptr;
  engine::Label* doublingText = nullptr;
  engine::Button* doubling = nullptr;
  engine::Button* plain = nullptr;
  ReturnToGameHandler* handler = nullptr;
  std::vector<std::string> placements;
  int advertsShown = 0;
};

// One run of absences, reported in order to the same handler, with the screen state and stored
// seconds expected after the last one.
struct AbsenceCase {
  const char* name;
  std::vector<double> absences;
  // When false, no advert callback is installed, and the label shows the double amount because
  // there is no plain offer to choose.
  bool advertsOffered;
  bool shown;
  const char* offered;  // the income label after the last absence ("" when never shown)
  double stored;
};

class AbsenceTable : public ReturnToGameTest, public ::testing::WithParamInterface<AbsenceCase> {};

// The screen opens once the stored total is above 120 seconds: 120 keeps it closed and 121 opens
// it. Separate absences add up, so 100 and then 50 open it with 150 stored.
TEST_P(AbsenceTable, OffersTheGoldOfTheStoredSeconds) {
  const AbsenceCase& c = GetParam();
  if (c.advertsOffered) AdvertsEnd(AdvertResult::Finished);
  for (double away : c.absences) handler->OnReturnToGame(away);
  EXPECT_EQ(ScreenShown(), c.shown);
  EXPECT_EQ(label->text, c.offered);
  EXPECT_DOUBLE_EQ(handler->StoredTime(), c.stored);
}

// With adverts on, the label shows half a gold per stored second: 150 gives "75", 121 gives 60.5,
// shown as "61", and a total cut to 3600 gives "1.8k". Without adverts the same seconds show in
// full, as "150" and "3.6k".
INSTANTIATE_TEST_SUITE_P(
    Absences, AbsenceTable,
    ::testing::Values(
        AbsenceCase{"Away100Then50", {100, 50}, true, true, "75", 150},
        AbsenceCase{"ShortAbsenceStaysStored", {100}, true, false, "", 100},
        AbsenceCase{"Exactly120", {120}, true, false, "", 120},
        AbsenceCase{"JustOver120", {121}, true, true, "61", 121},
        AbsenceCase{"FarBeyondTheCap", {10 * kCap}, true, true, "1.8k", kCap},
        AbsenceCase{"AdvertsOffShowDouble", {100, 50}, false, true, "150", 150},
        AbsenceCase{"AdvertsOffBeyondTheCap", {10 * kCap}, false, true, "3.6k", kCap},
        // Absences under the cap each that add up past it are paid up to the cap.
        AbsenceCase{"ManyAbsencesPastTheCap", {3000, 3000}, true, true, "1.8k", kCap},
        // A clock that went back reports a negative absence: it takes nothing away.
        AbsenceCase{"NegativeAbsenceStoresNothing", {100, -90, 50}, true, true, "75", 150}),
    [](const ::testing::TestParamInfo<AbsenceCase>& info) { return std::string(info.param.name); });

TEST_F(ReturnToGameTest, ThePlainButtonPaysOnceClicksAndCloses) {
  AdvertsEnd(AdvertResult::Finished);
  handler->OnReturnToGame(3000);
  // The total is 3150 seconds, still under the cap. If listeners piled up on the second
  // preparation, one click would pay and sound twice.
  handler->OnReturnToGame(150);  // the screen prepared twice: its listeners are replaced
  ASSERT_TRUE(plain->Owner().ActiveSelf());
  EXPECT_EQ(doublingText->text, handler->adButtonAdvertText);
  const double gold = Gold();
  EXPECT_TRUE(plain->Click());
  // The plain button pays the single rate, half a gold per second, so 3150 seconds bring 1575. The
  // balance is compared with the one read just before the click.
  EXPECT_DOUBLE_EQ(Gold(), gold + 3150 * 0.5);
  EXPECT_EQ(handler->StoredTime(), 0);
  EXPECT_EQ(Played("Click"), 1);
  EXPECT_FALSE(ScreenShown());
  EXPECT_EQ(advertsShown, 0);
}

struct AdvertCase {
  const char* name;
  AdvertResult result;
  bool paid;
};

class AdvertTable : public ReturnToGameTest, public ::testing::WithParamInterface<AdvertCase> {};

// A skipped or failed advert pays nothing, keeps the screen open and leaves the 1000 seconds
// stored, so the player can still claim them. The placement is announced only for the finished
// one.
TEST_P(AdvertTable, OnlyAFinishedAdvertPaysDoubleAndCloses) {
  const AdvertCase& c = GetParam();
  AdvertsEnd(c.result);
  handler->OnReturnToGame(1000);
  const double gold = Gold();
  EXPECT_TRUE(doubling->Click());
  EXPECT_EQ(advertsShown, 1);
  EXPECT_DOUBLE_EQ(Gold(), c.paid ? gold + 1000 : gold);
  EXPECT_EQ(ScreenShown(), !c.paid);
  EXPECT_EQ(handler->StoredTime(), c.paid ? 0 : 1000);
  EXPECT_EQ(placements, c.paid ? std::vector<std::string>{"idle_double"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Adverts, AdvertTable,
                         ::testing::Values(AdvertCase{"Finished", AdvertResult::Finished, true},
                                           AdvertCase{"Skipped", AdvertResult::Skipped, false},
                                           AdvertCase{"Failed", AdvertResult::Failed, false}),
                         [](const ::testing::TestParamInfo<AdvertCase>& info) { return std::string(info.param.name); });

TEST_F(ReturnToGameTest, WithAdvertsDisabledTheSingleClaimButtonPaysDoubleWithoutAnAdvert) {
  // An advert callback is installed on purpose: advertsShown staying at 0 then shows that the
  // adsDisabled check comes first.
  AdvertsEnd(AdvertResult::Finished);
  handler->adsDisabled = [] { return true; };
  handler->OnReturnToGame(2 * kCap);
  EXPECT_FALSE(plain->Owner().ActiveSelf());
  EXPECT_EQ(doublingText->text, "Claim");
  EXPECT_EQ(label->text, "3.6k");
  const double gold = Gold();
  EXPECT_TRUE(doubling->Click());
  // The 7200 seconds are cut to the cap of 3600 and paid at the double rate of one gold each.
  EXPECT_DOUBLE_EQ(Gold(), gold + kCap);
  EXPECT_EQ(advertsShown, 0);
  EXPECT_TRUE(placements.empty());
  EXPECT_FALSE(ScreenShown());
}

TEST_F(ReturnToGameTest, BeforeTheIntroductionIsCompletedNothingIsStored) {
  handler->introductionCompleted = [] { return false; };
  // 5000 seconds is above both the 120-second threshold and the cap, so the introduction check
  // alone explains why nothing is stored.
  handler->OnReturnToGame(5000);
  EXPECT_EQ(handler->StoredTime(), 0);
  EXPECT_FALSE(ScreenShown());
}

TEST_F(ReturnToGameTest, TitlesAreTheAssetsLinesWithoutCarriageReturnsOrEmptyLines) {
  // The second line holds just a carriage return. It becomes empty once that is removed, so the
  // removal has to come before the test for empty lines.
  handler->SetNotificationText("Come back!\r\n\r\nGold is waiting\n\n");
  EXPECT_EQ(handler->NotificationStrings(), (std::vector<std::string>{"Come back!", "Gold is waiting"}));
}

// A local time of pausing and the reminders expected from it, each an id and a delay in seconds
// from the pause.
struct ReminderCase {
  const char* name;
  int hour, minute;
  std::vector<PlannedReminder> plan;
};

constexpr std::int64_t kDay = 86400;

class ReminderTable : public ReturnToGameTest, public ::testing::WithParamInterface<ReminderCase> {};

// Local time two hours east of UTC, so the rules are seen to follow the local clock.
TEST_P(ReminderTable, PlansTheRemindersInLocalTime) {
  const ReminderCase& c = GetParam();
  Clock::SetLocalOffset(std::chrono::hours(2));
  // The case gives local time, and local is two hours ahead, so two hours are taken off to get the
  // UTC instant: 23:30 local is 21:30 UTC.
  const Clock::TimePoint pausedAt = *Clock::FromUtc({2026, 5, 4, c.hour, c.minute, 0}) - std::chrono::hours(2);
  EXPECT_EQ(ReturnToGameHandler::PlanReminders(pausedAt), c.plan);
  Clock::SetLocalOffset(std::nullopt);
}

// A delay counts from the pause, so 23:30 plus 17.5 hours is 17:00 the next day. A pause at noon
// gets no reminder 0, and the others come at whole multiples of 24 hours, at the same time of day
// as the pause.
INSTANTIATE_TEST_SUITE_P(
    PausedAt, ReminderTable,
    ::testing::Values(
        // 17:00 the next day, then 08:00 on each of the 2nd to 6th days after.
        ReminderCase{"Half past eleven at night", 23, 30,
                     {{0, 17 * 3600 + 1800}, {1, kDay + 8 * 3600 + 1800}, {2, 2 * kDay + 8 * 3600 + 1800},
                      {3, 3 * kDay + 8 * 3600 + 1800}, {4, 4 * kDay + 8 * 3600 + 1800}, {5, 5 * kDay + 8 * 3600 + 1800}}},
        // 17:00 today, then 08:00 on each of the next five days.
        ReminderCase{"Three in the morning", 3, 0,
                     {{0, 14 * 3600}, {1, kDay + 5 * 3600}, {2, 2 * kDay + 5 * 3600}, {3, 3 * kDay + 5 * 3600},
                      {4, 4 * kDay + 5 * 3600}, {5, 5 * kDay + 5 * 3600}}},
        ReminderCase{"Noon", 12, 0, {{1, kDay}, {2, 2 * kDay}, {3, 3 * kDay}, {4, 4 * kDay}, {5, 5 * kDay}}}),
    [](const ::testing::TestParamInfo<ReminderCase>& info) {
      std::string name = info.param.name;
      // Test names may hold only letters, digits and underscores, so the spaces of the readable
      // case names are replaced.
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(ReturnToGameTest, APauseSchedulesTheRemindersAndTheResumeCancelsThem) {
  handler->SetNotificationText("Come back!\nGold is waiting");
  now = *Clock::FromUtc({2026, 5, 4, 3, 0, 0});
  // With no offset the local time equals the UTC time set above, so this pause follows the
  // three-in-the-morning plan: reminder 0 comes 14 hours later, at 17:00.
  Clock::SetLocalOffset(std::chrono::seconds(0));
  runtime.Pause();
  // Asserted because the checks below index the first entry.
  ASSERT_EQ(RecordingService::posted.size(), 6u);
  for (const auto& p : RecordingService::posted) {
    EXPECT_EQ(p.message, "Come back and claim your rewards!");
    // Reminder 5 has a fixed title of its own. The others take one of the lines set above, and the
    // test accepts either, so it does not depend on which one is picked.
    if (p.id == 5)
      EXPECT_EQ(p.title, "You have 5 days worth of \xF0\x9F\x92\xB0 to spend!");
    else
      EXPECT_TRUE(p.title == "Come back!" || p.title == "Gold is waiting") << p.title;
  }
  EXPECT_EQ(RecordingService::posted[0].id, 0);
  EXPECT_EQ(RecordingService::posted[0].delay, 14 * 3600);
  runtime.Resume();
  // The resume cancels ids 0 to 5 in order, so that none of them appears while the game is
  // running.
  EXPECT_EQ(RecordingService::cancelled, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  Clock::SetLocalOffset(std::nullopt);
}

TEST_F(ReturnToGameTest, QuittingSchedulesTheRemindersToo) {
  runtime.Quit();
  EXPECT_EQ(RecordingService::posted.size(), 5u);  // noon: no reminder 0
}

TEST_F(ReturnToGameTest, TheStoredSecondsAreSavedAsTextAndComeBack) {
  // 100.25 has an exact binary form, so it can be compared with plain equality after going through
  // text.
  handler->OnReturnToGame(100.25);
  SaveTable table;
  handler->Save(SaveDataWrapper(table));
  const SaveValue* saved = table.Get("storedTime");
  ASSERT_NE(saved, nullptr);
  // Asserted because std::get throws when the value holds another type.
  ASSERT_TRUE(std::holds_alternative<std::string>(*saved));
  EXPECT_EQ(std::get<std::string>(*saved), "100.25");
  // Claiming empties the store, so the 100.25 seen after the load can only have come from the
  // table.
  handler->ClaimIdleIncome(false);
  handler->Load(LoadDataWrapper(table));
  EXPECT_EQ(handler->StoredTime(), 100.25);
}

TEST_F(ReturnToGameTest, AMalformedStoredTimeIsRefusedAndLogged) {
  for (const char* text : {"abc", "nan", "-5", "inf", "12x", ""}) {
    // Puts a known 40 in the store before each bad value. The table is a temporary that lives
    // until the end of this statement, which covers the whole Load call.
    handler->Load(LoadDataWrapper([] {
      SaveTable t;
      t.Set("storedTime", std::string("40"));
      return t;
    }()));
    ASSERT_EQ(handler->StoredTime(), 40);
    // Capturing starts after the good load, so a line naming the tag belongs to the refused one.
    // "nan", "inf" and "-5" read as numbers but are no valid stored time, and "12x" has text left
    // over.
    engine::LogCapture log;
    SaveTable table;
    table.Set("storedTime", std::string(text));
    handler->Load(LoadDataWrapper(table));
    EXPECT_EQ(handler->StoredTime(), 40) << text;
    EXPECT_TRUE(log.Contains("storedTime")) << text;
  }
}

}  // namespace
