// Daily rewards: the streak over calendar days, each reward type's grant, the window's tiles,
// popup and countdown, and the save.
#include "economy/daily_reward_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/managers_fixture.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "frame/save_manager.h"

using namespace cobbleton;
using engine::Clock;

namespace {

// Plays the daily reward manager against a clock that the tests set by hand. Clock reads the
// fixture's `now`, so time moves when a test assigns it, and the manager takes notice at its next
// CheckDays, load or timed check. Fresh starts a new game and LoadSaved a stored one; after that
// the tests claim rewards and read the streak, the widgets and the balances. DayCount is the index
// of the day on offer and LastClaimedDay that of the last day claimed, both counted from 0, with
// -1 for no claim yet.
DailyReward Reward(DailyRewardType type, int amount) { return {type, amount, "Title", "Description", "gem"}; }

class DailyRewardTest : public testing_support::ManagersTest {
 protected:
  // The clock is set before the managers are made, so whatever they read while starting up is
  // already the test's time. The offset of 0 keeps the zone of the machine running the test from
  // shifting midnight.
  void SetUp() override {
    Clock::Reset();
    Clock::SetLocalOffset(std::chrono::seconds(0));
    Clock::SetSource([this] { return now; });
    ManagersTest::SetUp();
    engine::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& windowObject = canvas.CreateChild("Window");
    auto& window = windowObject.AddComponent<UIWindow>();
    engine::SceneObject& popupObject = canvas.CreateChild("Popup");
    auto& popup = popupObject.AddComponent<UIPopup>();
    open = &canvas.CreateChild("Open");
    daily = &scene().CreateObject("Daily").AddComponent<DailyRewardManager>();
    // Day i pays i + 1 gems, so the sum paid tells which day was claimed.
    for (int i = 0; i < 7; ++i) daily->rewards.push_back(Reward(DailyRewardType::Gems, i + 1));
    daily->display = engine::Ref<UIWindow>(&window);
    daily->popup = engine::Ref<UIPopup>(&popup);
    daily->openButton = engine::Ref<engine::SceneObject>(open);
    claim = &popupObject.CreateChild("Claim").AddComponent<engine::Button>();
    show = &windowObject.CreateChild("Show").AddComponent<engine::Button>();
    close = &windowObject.CreateChild("Close").AddComponent<engine::Button>();
    daily->claimButton = engine::Ref<engine::Button>(claim);
    daily->showButton = engine::Ref<engine::Button>(show);
    daily->closeButton = engine::Ref<engine::Button>(close);
    countdown = &windowObject.CreateChild("Countdown").AddComponent<engine::Label>();
    dayText = &windowObject.CreateChild("Day").AddComponent<engine::Label>();
    daily->nextAvailableLabel = engine::Ref<engine::Label>(countdown);
    daily->dayText = engine::Ref<engine::Label>(dayText);
    daily->tileParent = engine::Ref<engine::SceneObject>(&windowObject.CreateChild("Tiles"));
    // The function builds one tile on the object it is given. Group and background have to be set
    // here, because the window test reads their alpha and colour.
    daily->tileTemplate = engine::Template{"Tile", [](engine::SceneObject& o) {
                                             auto& tile = o.AddComponent<DailyRewardTile>();
                                             tile.group = o.AddComponent<engine::DisplayGroup>();
                                             tile.background = o.AddComponent<engine::Image>();
                                           }};
    // Window and popup start closed, once everything inside them is wired; a test that wants to
    // see the tiles calls Open.
    windowObject.SetActive(false);
    popupObject.SetActive(false);
    Frames(1);
  }
  // The clock source captured `this`, and Clock is shared by all tests, so it must be reset before
  // the fixture goes away. The managers are taken down first, while the test's time still holds.
  void TearDown() override {
    ManagersTest::TearDown();
    Clock::Reset();
  }
  // Local (= UTC here) time on day `day` after Monday 4 May 2026.
  static Clock::TimePoint At(int day, int hour, int minute = 0) {
    // Days are added as whole 24-hour spans and may be negative: At(1, 19, 10) is 5 May at 19:10,
    // At(-3, 9) is 1 May at 09:00.
    return *Clock::FromUtc({2026, 5, 4, hour, minute, 0}) + std::chrono::hours(24 * day);
  }
  // The time is set first, so that the defaults are taken at `t` and not at the time of an earlier
  // step.
  void Fresh(Clock::TimePoint t) {
    now = t;
    daily->LoadDefault();
  }
  // Without `offset` the table has no lastClaimedOffset entry at all, which is not the same as an
  // offset of 0.
  void LoadSaved(int dayCount, int lastClaimedDay, Clock::TimePoint lastClaimed, std::optional<int> offset = {}) {
    SaveTable table;
    table.Set("dayCount", dayCount);
    table.Set("lastClaimedDay", lastClaimedDay);
    table.Set("lastClaimed", SaveManager::SaveDateTime(lastClaimed));
    if (offset) table.Set("lastClaimedOffset", *offset);
    daily->Load(LoadDataWrapper(table));
  }

  Clock::TimePoint now = At(0, 9);
  DailyRewardManager* daily = nullptr;
  engine::SceneObject* open = nullptr;
  engine::Button *claim = nullptr, *show = nullptr, *close = nullptr;
  engine::Label *countdown = nullptr, *dayText = nullptr;
};

// One visit of the player: the clock moves to this time, the days are checked, and the reward on
// offer is claimed if `claim` is set.
struct Step {
  int day, hour, minute;
  bool claim;
};

struct StreakCase {
  const char* name;
  std::vector<Step> steps;
  int dayCount, lastClaimedDay;  // after the last step's check
};

// DailyRewardTest is already a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class StreakTable : public DailyRewardTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(StreakTable, CountsCalendarDays) {
  const StreakCase& c = GetParam();
  Fresh(At(0, 9));
  for (const Step& s : c.steps) {
    now = At(s.day, s.hour, s.minute);
    daily->CheckDays();
    if (s.claim) {
      ASSERT_TRUE(daily->RewardAvailable()) << "day " << s.day;
      ASSERT_TRUE(daily->Claim(daily->DayCount())) << "day " << s.day;
    }
  }
  EXPECT_EQ(daily->DayCount(), c.dayCount);
  EXPECT_EQ(daily->LastClaimedDay(), c.lastClaimedDay);
  // The button that opens the window must show exactly while a reward waits, whatever path led
  // there.
  EXPECT_EQ(open->ActiveSelf(), daily->RewardAvailable());
}

// Columns two and three are the expected DayCount and LastClaimedDay. Claims on days 0, 1 and 2
// followed by a check on day 3 give 3 and 2; with the next check on day 4 instead, a day was
// missed and the streak is back at 0 and -1. Dates count, not hours: claims at 23:59 and 00:01 are
// two days of the streak. Further checks on the same day leave 1 and 0 as they are.
INSTANTIATE_TEST_SUITE_P(
    Days, StreakTable,
    ::testing::Values(
        StreakCase{"FreshGameOffersDayOne", {}, 0, -1},
        StreakCase{"ClaimedTodayOffersNothingMore", {{0, 9, 0, true}, {0, 22, 0, false}}, 0, 0},
        StreakCase{"ConsecutiveDaysWalkDown", {{0, 9, 0, true}, {1, 9, 0, true}, {2, 9, 0, true}, {3, 8, 0, false}}, 3, 2},
        StreakCase{"AMissedDayRestarts", {{0, 9, 0, true}, {1, 9, 0, true}, {2, 9, 0, true}, {4, 8, 0, false}}, 0, -1},
        StreakCase{"AnOfferLeftUnclaimedRestartsNextDay", {{0, 9, 0, true}, {1, 9, 0, false}, {2, 9, 0, false}}, 0, -1},
        StreakCase{"AfterTheLastDayDayOneAgain",
                   {{0, 9, 0, true}, {1, 9, 0, true}, {2, 9, 0, true}, {3, 9, 0, true}, {4, 9, 0, true},
                    {5, 9, 0, true}, {6, 9, 0, true}, {7, 9, 0, false}},
                   0, -1},
        StreakCase{"JustBeforeAndJustAfterMidnight", {{0, 23, 59, true}, {1, 0, 1, true}}, 1, 1},
        StreakCase{"RepeatedChecksDoNotRunAhead",
                   {{0, 9, 0, true}, {1, 9, 0, false}, {1, 10, 0, false}, {1, 11, 0, false}}, 1, 0}),
    [](const ::testing::TestParamInfo<StreakCase>& info) { return std::string(info.param.name); });

// Refused are a later day, an index below 0, the index 7 just past the last day, and a second
// claim of the same day. Exactly one gem arrives, the amount of day 0, so the refused calls paid
// nothing.
TEST_F(DailyRewardTest, OnlyTodaysRewardCanBeClaimed) {
  Fresh(At(0, 9));
  const double gems = resources->GetAmount(Resource::Gems);
  EXPECT_FALSE(daily->Claim(1));
  EXPECT_FALSE(daily->Claim(-1));
  EXPECT_FALSE(daily->Claim(7));
  EXPECT_TRUE(daily->Claim(0));
  EXPECT_FALSE(daily->Claim(0));
  EXPECT_EQ(resources->GetAmount(Resource::Gems), gems + 1);
}

TEST_F(DailyRewardTest, AClockSetBackChangesNothing) {
  Fresh(At(0, 9));
  ASSERT_TRUE(daily->Claim(0));
  // The date is now three days before the claim. That must count neither as a new day nor as a
  // missed one, so the streak stays and nothing is offered.
  now = At(-3, 9);
  daily->CheckDays();
  EXPECT_EQ(daily->DayCount(), 0);
  EXPECT_EQ(daily->LastClaimedDay(), 0);
  EXPECT_FALSE(daily->RewardAvailable());
}

TEST_F(DailyRewardTest, TheMinuteCheckRunsInGameTime) {
  Fresh(At(0, 9));
  ASSERT_TRUE(daily->Claim(0));
  // Moving the date does nothing by itself. The check comes after 60 seconds of stepped frames: it
  // has not run after 30, and has after 61, where the spare second covers the rounding of the
  // frame steps.
  now = At(1, 9);
  Seconds(30);
  EXPECT_FALSE(daily->RewardAvailable());
  Seconds(31);
  EXPECT_TRUE(daily->RewardAvailable());
  EXPECT_TRUE(open->ActiveSelf());
}

TEST_F(DailyRewardTest, AfterTheClaimTheCountdownRunsToMidnight) {
  Fresh(At(0, 9));
  ASSERT_TRUE(daily->Claim(0));
  // From 09:00 to midnight is 15 hours.
  EXPECT_EQ(countdown->text, "Next reward in 15:00:00");
  now = At(0, 23, 59) + std::chrono::seconds(30);
  // The frames advance game time but not `now`, so the remaining 30 seconds are exact whichever
  // frame refreshes the label.
  Seconds(1.1);  // a slow tick
  EXPECT_EQ(countdown->text, "Next reward in 00:00:30");
  EXPECT_TRUE(close->Owner().ActiveSelf());
  EXPECT_FALSE(show->Owner().ActiveSelf());
}

TEST_F(DailyRewardTest, AddDayMakesTheNextRewardAvailableAtOnce) {
  Fresh(At(0, 9));
  ASSERT_TRUE(daily->Claim(0));
  // The clock stands still here: the count goes from 0 to 1 although the date is still that of the
  // claim.
  daily->AddDay();
  EXPECT_EQ(daily->DayCount(), 1);
  EXPECT_TRUE(daily->RewardAvailable());
}

// On day 1, after a claim on day 0, the three states stand side by side: tile 0 is claimed, tile 1
// is today's and tile 2 is locked. A locked tile is dimmed to 0.3, and today's tile has the active
// colour while the claimed one has gone back to the standard colour.
TEST_F(DailyRewardTest, TheWindowsTilesAreClaimedTodayAndLocked) {
  Fresh(At(0, 9));
  ASSERT_TRUE(daily->Claim(0));
  now = At(1, 9);
  daily->CheckDays();
  daily->Open();
  ASSERT_EQ(daily->Tiles().size(), 7u);
  const auto tile = [&](int i) { return daily->Tiles()[static_cast<std::size_t>(i)].Get(); };
  EXPECT_TRUE(tile(0)->Claimed());
  EXPECT_TRUE(tile(1)->IsReady());
  EXPECT_FALSE(tile(1)->Claimed());
  EXPECT_FALSE(tile(2)->IsReady() || tile(2)->Claimed());
  EXPECT_FLOAT_EQ(tile(0)->group->alpha, 1);
  EXPECT_FLOAT_EQ(tile(1)->group->alpha, 1);
  EXPECT_FLOAT_EQ(tile(2)->group->alpha, 0.3f);
  EXPECT_EQ(tile(1)->background->colour, tile(1)->activeColour);
  EXPECT_EQ(tile(0)->background->colour, tile(0)->standardColour);
  // The label counts from 1, so index 1 reads "DAY 2", and tile 4 selected below reads "DAY 5".
  EXPECT_EQ(dayText->text, "DAY 2");
  EXPECT_TRUE(show->Owner().ActiveSelf());

  // A locked day's detail has no claim; today's has.
  tile(4)->Select();
  EXPECT_EQ(dayText->text, "DAY 5");
  EXPECT_FALSE(claim->Owner().ActiveSelf());
  EXPECT_FALSE(show->Owner().ActiveSelf());  // hidden while a detail shows
  tile(1)->Select();
  ASSERT_TRUE(claim->Owner().ActiveSelf());
  // Goes through the button and not through Claim, so it also proves that the button is wired to
  // the day whose detail is showing. The claim then marks the tile and closes the popup.
  EXPECT_TRUE(claim->Click());
  EXPECT_EQ(daily->LastClaimedDay(), 1);
  EXPECT_TRUE(tile(1)->Claimed());
  EXPECT_FALSE(daily->popup->Owner().ActiveSelf());
}

struct GrantCase {
  const char* name;
  DailyRewardType type;
  int amount;
};

class GrantTable : public DailyRewardTest, public ::testing::WithParamInterface<GrantCase> {};

// ClaimReward hands out a reward without asking for the day, so no streak has to be set up first.
// Chests, cards and speed boosts are announced through events for others to act on, while gems, XP
// and the XP boost show up in the managers directly.
TEST_P(GrantTable, EachTypeGrantsItsAmount) {
  const GrantCase& c = GetParam();
  std::vector<int> chests, cards, boosts;
  daily->OnGrantChest.Add([&](int v) { chests.push_back(v); });
  daily->OnGrantExclusiveCard.Add([&](int v) { cards.push_back(v); });
  daily->OnGrantSpeedBoostSeconds.Add([&](int v) { boosts.push_back(v); });
  const double gems = resources->GetAmount(Resource::Gems);
  const double xp = Xp();
  daily->ClaimReward(Reward(c.type, c.amount));
  // The expected calls for one event: a single call with the amount if the case is of that type,
  // otherwise none. This also catches a grant that fires twice or goes to the wrong event.
  const auto only = [&](DailyRewardType t) { return c.type == t ? std::vector<int>{c.amount} : std::vector<int>{}; };
  EXPECT_EQ(chests, only(DailyRewardType::Chest));
  EXPECT_EQ(cards, only(DailyRewardType::ExclusiveCard));
  EXPECT_EQ(boosts, only(DailyRewardType::SpeedBoost));
  EXPECT_EQ(resources->GetAmount(Resource::Gems), gems + (c.type == DailyRewardType::Gems ? c.amount : 0));
  // The amount of an XP reward is a percentage of what the current level requires, so 50 gives
  // half of it. The fixture's kXpModifier has no part in the expected sum.
  EXPECT_DOUBLE_EQ(Xp(), xp + (c.type == DailyRewardType::XP ? progression->CurrentRequiredXP() * c.amount / 100 : 0));
  // No frame runs after the grant, so the full boost time is still there to compare.
  EXPECT_FLOAT_EQ(progression->XPBoostTime(), c.type == DailyRewardType::XPBoost ? c.amount : 0);
}

// The amounts all differ, so a value that reaches the wrong grant cannot pass for the right one.
INSTANTIATE_TEST_SUITE_P(Types, GrantTable,
                         ::testing::Values(GrantCase{"Chest", DailyRewardType::Chest, 2},
                                           GrantCase{"Gems", DailyRewardType::Gems, 15},
                                           GrantCase{"XP", DailyRewardType::XP, 50},
                                           GrantCase{"XPBoost", DailyRewardType::XPBoost, 600},
                                           GrantCase{"SpeedBoost", DailyRewardType::SpeedBoost, 300},
                                           GrantCase{"ExclusiveCard", DailyRewardType::ExclusiveCard, 11}),
                         [](const ::testing::TestParamInfo<GrantCase>& info) { return std::string(info.param.name); });

// Claimed at 18:30 on the clock of a zone at UTC, then flown five hours east, where it is
// 23:30 then: an hour later it is past midnight there, but the day the claim was made in goes on
// until midnight where it was made. Counting in the new zone would offer the next day at once.
TEST_F(DailyRewardTest, MovingTheTimeZoneYieldsNoExtraClaim) {
  Fresh(At(0, 18, 30));
  ASSERT_TRUE(daily->Claim(0));
  Clock::SetLocalOffset(std::chrono::hours(5));
  // 19:30 at offset 0 is 00:30 of the next day at the new offset of five hours. The claim was made
  // at offset 0, where it is still the same day.
  now = At(0, 19, 30);
  daily->CheckDays();
  EXPECT_FALSE(daily->RewardAvailable());
  // Ten minutes past midnight at the claim's offset, which is what opens day 1; where the player
  // is now it is already 05:10.
  now = At(1, 0, 10);
  daily->CheckDays();
  EXPECT_TRUE(daily->RewardAvailable());
  // The next claim counts its days in the zone it is made in.
  ASSERT_TRUE(daily->Claim(1));
  now = At(1, 19, 10);  // 00:10 of the next day where the player is now
  daily->CheckDays();
  EXPECT_TRUE(daily->RewardAvailable());
}

// Seven rewards allow the indexes 0 to 6, so a saved count of 9 points at nothing. The whole
// streak is dropped, not cut to the last day, and day one can be claimed at once although the
// saved claim was made the same morning.
TEST_F(DailyRewardTest, ASavedDayBeyondAShorterCalendarRestartsAtDayOne) {
  Fresh(At(0, 9));
  LoadSaved(9, 8, At(0, 8));
  EXPECT_EQ(daily->DayCount(), 0);
  EXPECT_EQ(daily->LastClaimedDay(), -1);
  EXPECT_TRUE(daily->Claim(0));
}

// The clock was turned back after a claim (the save says it happened two days from now): the
// reward waits for the day after that claim.
TEST_F(DailyRewardTest, ALastClaimInTheFutureWaitsForItsNextDay) {
  Fresh(At(0, 9));
  LoadSaved(3, 2, At(2, 9));
  EXPECT_FALSE(daily->RewardAvailable());
  EXPECT_FALSE(daily->Claim(3));
  EXPECT_EQ(daily->DayCount(), 3);
  EXPECT_EQ(daily->LastClaimedDay(), 2);
  daily->UpdateTimer();
  // The claim lies on day 2, so the next reward comes at midnight starting day 3: 72 hours after
  // the start of day 0, less the 9 that have passed. The hours run past 24 and are not split into
  // days.
  EXPECT_EQ(countdown->text, "Next reward in 63:00:00");
  now = At(3, 9);
  daily->CheckDays();
  EXPECT_TRUE(daily->RewardAvailable());
  EXPECT_TRUE(daily->Claim(3));
}

// The date is written without leading zeros, and the offset of the claim's zone is stored beside
// it, since the days after a claim are counted in that zone.
TEST_F(DailyRewardTest, TheStreakIsSavedAndComesBack) {
  Fresh(At(0, 9));
  ASSERT_TRUE(daily->Claim(0));
  SaveTable table;
  daily->Save(SaveDataWrapper(table));
  EXPECT_EQ(std::get<std::int32_t>(*table.Get("dayCount")), 0);
  EXPECT_EQ(std::get<std::int32_t>(*table.Get("lastClaimedDay")), 0);
  EXPECT_EQ(std::get<std::string>(*table.Get("lastClaimed")), "2026:5:4:9:0:0");
  EXPECT_EQ(std::get<std::int32_t>(*table.Get("lastClaimedOffset")), 0);
  // Wipes the claim from the manager, so the values checked at the end must come from the table.
  Fresh(At(0, 10));
  // The date moves on before the load, and no CheckDays follows: the count of 1 shows that Load
  // itself brings the streak up to the current day.
  now = At(1, 9);
  daily->Load(LoadDataWrapper(table));
  EXPECT_EQ(daily->DayCount(), 1);
  EXPECT_EQ(daily->LastClaimedDay(), 0);
  EXPECT_EQ(daily->LastClaimed(), At(0, 9));
}

struct MalformedCase {
  const char* name;
  const char* tag;
  SaveValue value;
};

class MalformedTable : public DailyRewardTest, public ::testing::WithParamInterface<MalformedCase> {};

// Starts from a sound save and then replaces the one entry under test, so a complaint can be
// traced to that tag. The saved claim is an hour old and on the same day, so the passing of days
// cannot change the 2 and the 1 expected below.
TEST_P(MalformedTable, IsRefusedAndLoggedWhileTheRestLoads) {
  const MalformedCase& c = GetParam();
  Fresh(At(1, 9));
  SaveTable table;
  table.Set("dayCount", 2);
  table.Set("lastClaimedDay", 1);
  table.Set("lastClaimed", SaveManager::SaveDateTime(At(1, 8)));
  table.Set("lastClaimedOffset", 0);
  table.Set(c.tag, c.value);
  engine::LogCapture log;
  daily->Load(LoadDataWrapper(table));
  EXPECT_TRUE(log.Contains(c.tag)) << c.name;
  const std::string tag = c.tag;
  // The two counters are compared unless they are the damaged entry themselves; a bad value in one
  // place must not cost the player the others.
  if (tag != "dayCount") EXPECT_EQ(daily->DayCount(), 2);
  if (tag != "lastClaimedDay") EXPECT_EQ(daily->LastClaimedDay(), 1);
}

// The values lie outside what each entry may hold: -1 in lastClaimedDay means no claim, so -2 is
// the first one refused, and an offset of 90000 seconds is 25 hours, more than a day. The texts
// test a wrong type and a date that cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Saves, MalformedTable,
    ::testing::Values(MalformedCase{"DayCountText", "dayCount", SaveValue(std::string("x"))},
                      MalformedCase{"DayCountNegative", "dayCount", SaveValue(std::int32_t{-4})},
                      MalformedCase{"LastClaimedDayBelowNone", "lastClaimedDay", SaveValue(std::int32_t{-2})},
                      MalformedCase{"LastClaimedNotADate", "lastClaimed", SaveValue(std::string("yesterday"))},
                      MalformedCase{"OffsetBeyondADay", "lastClaimedOffset", SaveValue(std::int32_t{90000})}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

}  // namespace
