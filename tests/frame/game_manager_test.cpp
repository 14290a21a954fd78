/*
 * Runs the manager inside a real engine runtime, stepped by hand, and checks when its slow tick
 * fires, how a second manager gives way, what a scene change does in which order, when the
 * notification service is started and which objects a reset reaches. Some tests take a bare
 * manager from the fixture, others build their own runtime and register scenes, because the
 * service's state is static and has to be watched across scene loads. The base fixture owns the
 * runtime and clears the statics around each test.
 */
#include "frame/game_manager.h"

#include <gmock/gmock.h>

#include "frame/frame_fixture.h"
#include "frame/object_finder.h"

using namespace cobbleton;
using frame_testing::FrameTest;
using ::testing::ElementsAre;

namespace {

// Frame length handed to RunSeconds. Spans such as 3.01 run slightly past the whole second, so
// rounding in the summed frames cannot hold back the last tick.
constexpr double kStep = 1.0 / 60.0;

// Writes its name to the journal when reset, which makes the order of visits readable. The journal
// is borrowed, so it must outlive the component.
class Resettable : public engine::Component, public IResettable {
 public:
  Resettable(std::vector<std::string>& journal, std::string name) : journal_(&journal), name_(std::move(name)) {}
  void Reset() override { journal_->push_back(name_); }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
};

class GameManagerTest : public FrameTest {
 protected:
  // A second call replaces the runtime, so a reference from the first call dangles. The old
  // runtime is gone before the new manager is added.
  GameManager& Create() {
    runtime = std::make_unique<engine::Runtime>(7);
    return runtime->GetScene().CreateObject("GameManager").AddComponent<GameManager>();
  }
};

TEST_F(GameManagerTest, FirstTickComesAtCreationLaterSubscribersGetOnlyTheRest) {
  runtime = std::make_unique<engine::Runtime>(7);
  auto& obj = runtime->GetScene().CreateObject("GameManager");
  obj.SetActive(false);  // so a subscriber can be there before the manager wakes
  GameManager& gm = obj.AddComponent<GameManager>();
  int early = 0;
  int late = 0;
  gm.OnSlowUpdate.Add([&] { ++early; });
  obj.SetActive(true);
  // The first tick comes from waking the object; no frame has run yet.
  EXPECT_EQ(early, 1);
  gm.OnSlowUpdate.Add([&] { ++late; });
  EXPECT_EQ(late, 0);
  runtime->RunSeconds(3.01, kStep);
  // One tick at waking plus those at 1, 2 and 3 seconds make 4; the late subscriber missed the
  // first and has 3.
  EXPECT_EQ(early, 4);
  EXPECT_EQ(late, 3);
}

TEST_F(GameManagerTest, TickFollowsTheGameSpeed) {
  GameManager& gm = Create();
  int ticks = 0;
  gm.OnSlowUpdate.Add([&] { ++ticks; });
  runtime->time.timeScale = 3;
  runtime->RunSeconds(10, kStep);
  // Ten seconds at triple speed are 30 game seconds. The tolerance of one covers a tick that falls
  // on the last frame.
  EXPECT_NEAR(ticks, 30, 1);
  runtime->time.timeScale = 0;
  const int stopped = ticks;
  runtime->RunSeconds(5, kStep);
  EXPECT_EQ(ticks, stopped);
  runtime->time.timeScale = 1;
  runtime->RunSeconds(2.01, kStep);
  // Ticks missed while the game stood still are not made up: two seconds at normal speed give two.
  EXPECT_EQ(ticks, stopped + 2);
}

TEST_F(GameManagerTest, SecondManagerRemovesItselfAndTheFirstKeepsTicking) {
  GameManager& first = Create();
  GameManager& second = runtime->GetScene().CreateObject("Another").AddComponent<GameManager>();
  // The removal has taken effect after this frame, so nothing may be read through `second` from
  // here on.
  runtime->Step(kStep);
  EXPECT_EQ(GameManager::Instance(), &first);
  int ticks = 0;
  first.OnSlowUpdate.Add([&] { ++ticks; });
  runtime->RunSeconds(2.01, kStep);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(runtime->GetScene().FindAllObjectsOfType<GameManager>().size(), 1u);
  (void)second;
}

TEST_F(GameManagerTest, ChangeSceneRunsUnloadOnceBeforeTheNextSceneIsBuilt) {
  runtime = std::make_unique<engine::Runtime>(7);
  std::vector<std::string> order;
  runtime->RegisterScene(2, [&](engine::Scene& s) {
    order.push_back("build 2");
    s.CreateObject("GameManager").AddComponent<GameManager>();
  });
  runtime->RegisterScene(1, [&](engine::Scene& s) {
    s.CreateObject("GameManager").AddComponent<GameManager>().OnSceneUnload.Add([&] { order.push_back("unload"); });
  });
  runtime->LoadScene(1);
  runtime->Step(kStep);
  GameManager::Instance()->ChangeScene(2);
  runtime->Step(kStep);
  // The exact list also fails on a second unload, not just on a wrong order.
  EXPECT_THAT(order, ElementsAre("unload", "build 2"));
  EXPECT_EQ(runtime->CurrentSceneId(), 2);
}

TEST_F(GameManagerTest, NotificationsStartOncePerProcess) {
  runtime = std::make_unique<engine::Runtime>(7);
  runtime->RegisterScene(1, [](engine::Scene& s) { s.CreateObject("GameManager").AddComponent<GameManager>(); });
  runtime->LoadScene(1);
  EXPECT_TRUE(GameManager::Instance()->NotificationsAvailable());
  EXPECT_TRUE(LocalNotifications::LocalNotificationManager::HasInitialised());
  engine::LogCapture log;
  // The service's state outlives the scene, so the new manager finds it started and leaves it
  // alone. Its own availability stays false, and the missing log line shows that it did not even
  // try.
  runtime->LoadScene(1);
  EXPECT_FALSE(GameManager::Instance()->NotificationsAvailable());
  EXPECT_FALSE(log.Contains("Initialise on LocalNotificationManager already called"));
}

TEST_F(GameManagerTest, NoSecondStartWhileTheServiceIsStillInitialising) {
  struct Slow : LocalNotifications::ILocalNotificationServices {
    // Dropping the callback leaves the service between started and ready for the whole test.
    void Initialise(std::function<void()>) override {}  // never reports ready
    void CancelAllLocalNotifications() override {}
    void CancelLocalNotification(int) override {}
    void ScheduleLocalNotification(const LocalNotifications::BaseLocalNotification&) override {}
    LocalNotifications::NotificationsEnabledState NotificationsEnabled() const override { return {}; }
  };
  LocalNotifications::LocalNotificationManager::SetImplementationsForTests(
      std::vector<LocalNotifications::LocalNotificationManager::Factory>{[] { return std::make_unique<Slow>(); }});
  engine::LogCapture log;
  Create();
  // The second manager meets the unfinished start of the first, since replacing the runtime does
  // not clear the static state.
  Create();
  EXPECT_FALSE(GameManager::Instance()->NotificationsAvailable());
  EXPECT_FALSE(log.Contains("Initialise on LocalNotificationManager already called"));
}

TEST_F(GameManagerTest, ResetVisitsEveryResettableInSceneOrder) {
  GameManager& gm = Create();
  engine::Scene& s = runtime->GetScene();
  auto& first = s.CreateObject("first");
  first.AddComponent<Resettable>(journal, "first");
  auto& hidden = first.CreateChild("hidden");
  hidden.AddComponent<Resettable>(journal, "hidden child");
  // An inactive object must still be reset. The order is depth first: a child comes after its
  // parent and before the parent's next sibling.
  hidden.SetActive(false);
  s.CreateObject("second").AddComponent<Resettable>(journal, "second");
  gm.Reset();
  EXPECT_THAT(journal, ElementsAre("first", "hidden child", "second"));
  EXPECT_EQ(ObjectFinder::FindObjectOfType<IResettable>(s), first.GetComponent<Resettable>());
  // The finder looks up by interface, and a scene without a match gives null.
  EXPECT_EQ(ObjectFinder::FindObjectOfType<ISaveLoad>(s), nullptr);
}

}  // namespace
