/*
 * Tests the static notification manager and the desktop service behind it, which records scheduled
 * notifications in a file. The manager builds its service from a list of factories, goes through
 * initialising to initialised, and refuses to schedule or cancel before that. The fixture gives
 * each test its own data folder, a clock that the test can move and a manager in its starting
 * state. Tests either swap the factories to reach the start-up errors or use the desktop service
 * and read its record file back.
 */
#include "services/notifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/files/files.h"

using namespace cobbleton::LocalNotifications;
using engine::Clock;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// A service whose start-up stays open: it keeps the completion callback instead of calling it, so
// a test can look at the manager in between. The callback is static because the manager owns the
// instance and the test has no handle to it.
struct Pending : ILocalNotificationServices {
  static inline std::function<void()> complete;
  void Initialise(std::function<void()> onComplete) override { complete = std::move(onComplete); }
  void CancelAllLocalNotifications() override {}
  void CancelLocalNotification(int) override {}
  void ScheduleLocalNotification(const BaseLocalNotification&) override {}
  NotificationsEnabledState NotificationsEnabled() const override { return NotificationsEnabledState::Enabled; }
};

class NotificationsTest : public ::testing::Test {
 protected:
  // The process id and test name keep runs side by side out of each other's folder, and removing
  // it first clears what a crashed run may have left.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cobbleton_notes_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    engine::Files::SetDataDir(dir);
    Clock::Reset();
    // The clock reads the member each time, so a test moves time by changing now. The lambda holds
    // this, so TearDown must reset the clock before the fixture goes away.
    Clock::SetSource([this] { return now; });
    LocalNotificationManager::SetImplementationsForTests(std::nullopt);
  }
  void TearDown() override {
    LocalNotificationManager::SetImplementationsForTests(std::nullopt);
    Clock::Reset();
    engine::Files::SetDataDir({});
    fs::remove_all(dir);
  }
  // An empty list here means no service at all, whereas nullopt brings back the built-in choice,
  // which finds the desktop service. Setting either also returns the manager to its uninitialised
  // state.
  static void Use(std::vector<LocalNotificationManager::Factory> f) {
    LocalNotificationManager::SetImplementationsForTests(std::move(f));
  }

  fs::path dir;
  Clock::TimePoint now = *Clock::FromUtc({2021, 3, 7, 14, 0, 0});
  engine::LogCapture log;
};

TEST_F(NotificationsTest, DesktopServiceIsFoundAndReadyWithinInitialise) {
  EXPECT_EQ(LocalNotificationManager::GetNotificationsEnabledState(), NotificationsEnabledState::Unknown);
  bool done = false;
  EXPECT_TRUE(LocalNotificationManager::Initialise([&] { done = true; }));
  // The desktop service calls back before Initialise returns, so no waiting is needed.
  EXPECT_TRUE(done);
  EXPECT_TRUE(LocalNotificationManager::HasInitialised());
  // Unknown is the answer before and after, first because there is no service yet and then because
  // the desktop service itself reports it.
  EXPECT_EQ(LocalNotificationManager::GetNotificationsEnabledState(), NotificationsEnabledState::Unknown);
}

TEST_F(NotificationsTest, SecondInitialiseFailsAlsoWhileTheFirstIsUnderWay) {
  Use({[] { return std::make_unique<Pending>(); }});
  EXPECT_TRUE(LocalNotificationManager::Initialise(nullptr));
  EXPECT_TRUE(LocalNotificationManager::IsInitialising());
  EXPECT_FALSE(LocalNotificationManager::Initialise(nullptr));
  EXPECT_EQ(log.Count("Initialise on LocalNotificationManager already called"), 1);
  // Running the kept callback moves the manager from initialising to initialised; a further
  // Initialise is still refused, with a second log entry.
  Pending::complete();
  EXPECT_TRUE(LocalNotificationManager::HasInitialised());
  EXPECT_FALSE(LocalNotificationManager::IsInitialising());
  EXPECT_FALSE(LocalNotificationManager::Initialise(nullptr));
  EXPECT_EQ(log.Count("Initialise on LocalNotificationManager already called"), 2);
}

TEST_F(NotificationsTest, NoServiceOrSeveralAreReported) {
  Use({});
  EXPECT_FALSE(LocalNotificationManager::Initialise(nullptr));
  EXPECT_TRUE(log.Contains(
      "No implementation of ILocalNotificationServices found. All calls to NotificationManager will error"));
  // The failed attempt counts as the one allowed call, so the second is refused as a repeat and
  // does not search for a service again.
  EXPECT_FALSE(LocalNotificationManager::Initialise(nullptr));
  EXPECT_TRUE(log.Contains("Initialise on LocalNotificationManager already called"));

  Use({[] { return std::make_unique<Pending>(); }, [] { return std::make_unique<DesktopLocalNotificationServices>(); }});
  EXPECT_FALSE(LocalNotificationManager::Initialise(nullptr));
  EXPECT_TRUE(log.Contains("More than one implementation of ILocalNotificationServices found. Only one "
                           "implementation of ILocalNotificationServices should be available per platform"));
  // The first one was started all the same.
  EXPECT_EQ(LocalNotificationManager::GetNotificationsEnabledState(), NotificationsEnabledState::Enabled);
}

TEST_F(NotificationsTest, UseBeforeInitialisationIsLoggedAndPostsNothing) {
  const LocalNotificationFromTimespan n(60, 0, "Title", "Message");
  EXPECT_FALSE(LocalNotificationManager::ScheduleNotification(n));
  EXPECT_FALSE(LocalNotificationManager::CancelNotification(0));
  EXPECT_FALSE(LocalNotificationManager::CancelAllNotifications());
  // One entry for each of the three refused calls.
  EXPECT_EQ(log.Count("Cannot use LocalNotificationServices until Manager is Initialised"), 3);
  EXPECT_FALSE(fs::exists(DesktopLocalNotificationServices::RecordPath()));
}

TEST_F(NotificationsTest, TimespanFiresFromWhenItIsScheduled) {
  ASSERT_TRUE(LocalNotificationManager::Initialise(nullptr));
  const LocalNotificationFromTimespan n(3600, 2, "Your builders miss you", "Gold is waiting");
  // The notification was built at 14:00:00 and is scheduled at 14:00:10, so it must fire at
  // 15:00:10; a time fixed on construction would be ten seconds early.
  now += seconds(10);
  ASSERT_TRUE(LocalNotificationManager::ScheduleNotification(n));
  const auto recorded = DesktopLocalNotificationServices::ReadRecorded();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].id, 2);
  EXPECT_DOUBLE_EQ(recorded[0].delaySeconds, 3600);
  EXPECT_EQ(recorded[0].fireTime, now + seconds(3600));
  EXPECT_EQ(recorded[0].title, "Your builders miss you");
  EXPECT_EQ(recorded[0].message, "Gold is waiting");
}

TEST_F(NotificationsTest, CancelRemovesByIdAndRescheduleReplaces) {
  ASSERT_TRUE(LocalNotificationManager::Initialise(nullptr));
  for (int id = 0; id < 3; ++id) {
    LocalNotificationManager::ScheduleNotification(LocalNotificationFromTimespan(60 * (id + 1), id, "t", "m"));
  }
  // Ids 0, 1 and 2 were due after 60, 120 and 180 seconds. Scheduling id 1 again drops its old
  // entry and leaves the new one behind id 2, so once 0 is cancelled the record reads 2, 1.
  LocalNotificationManager::ScheduleNotification(LocalNotificationSpecificDateTime(now + hours(5), 1, "again", "m"));
  LocalNotificationManager::CancelNotification(0);
  auto recorded = DesktopLocalNotificationServices::ReadRecorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].id, 2);
  EXPECT_EQ(recorded[1].id, 1);
  EXPECT_EQ(recorded[1].title, "again");
  EXPECT_EQ(recorded[1].fireTime, now + hours(5));
  LocalNotificationManager::CancelAllNotifications();
  EXPECT_TRUE(DesktopLocalNotificationServices::ReadRecorded().empty());
}

TEST_F(NotificationsTest, DamagedRecordFileIsReplacedNotThrown) {
  // The text is valid JSON but the id is a string, so the trouble appears only when the fields are
  // read, after parsing has succeeded.
  ASSERT_TRUE(engine::Files::WriteAtomic(DesktopLocalNotificationServices::RecordPath(),
                                         R"({"notifications":[{"id":"zero"}]})"));
  ASSERT_TRUE(LocalNotificationManager::Initialise(nullptr));
  EXPECT_TRUE(LocalNotificationManager::ScheduleNotification(LocalNotificationFromTimespan(5, 4, "t", "m")));
  EXPECT_TRUE(log.Contains("Recorded notifications unreadable; starting an empty list"));
  // The unreadable entry is not carried over; only the new notification is in the file.
  EXPECT_EQ(DesktopLocalNotificationServices::ReadRecorded().size(), 1u);
}

TEST_F(NotificationsTest, RecordPathThatIsNoFileSaysWhatItIs) {
  const fs::path record = DesktopLocalNotificationServices::RecordPath();
  fs::create_directories(record.parent_path());
  // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
  // contents are read. The parent folder is made by hand because nothing has been recorded yet.
  fs::create_symlink("/dev/zero", record);
  EXPECT_TRUE(DesktopLocalNotificationServices::ReadRecorded().empty());
  EXPECT_TRUE(log.Contains("Recorded notifications is not a regular file; starting an empty list"));
  // This removes the link itself and leaves the device alone.
  fs::remove(record);
  EXPECT_TRUE(DesktopLocalNotificationServices::ReadRecorded().empty());
  EXPECT_EQ(log.Count("Recorded notifications"), 1);  // none recorded yet is said nothing of
}

}  // namespace
