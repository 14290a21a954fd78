#include <fstream>

#include "app/play_script.h"
#include "common/game_fixture.h"
#include "engine/json.h"
#include "economy/resource_manager.h"
#include "frame/save_manager.h"
#include "site/dig_manager.h"

using namespace cobbleton;

namespace {

using ScriptedGameTest = testing_support::GameTest;

engine::Json Widget(const engine::Json& dump, const std::string& path) {
  for (const auto& w : dump["widgets"]) {
    if (w["path"] == path) return w;
  }
  return nullptr;
}

TEST_F(ScriptedGameTest, WaitsForTheBuildingClicksNextAndDumpsTheInterface) {
  GameOptions options;
  options.builders = 40;  // enough hands to finish the first building within the wait
  StartGame(options);
  const auto before = dataDir / "before.json";
  const auto after = dataDir / "after.json";
  app::PlayScript script;
  app::ScriptFailure failure;
  ASSERT_TRUE(script.Parse("wait 150\n"
                           "dump " + before.string() + "\n"
                           "click NextBuildingButton\n"
                           "wait 4\n"
                           "dump " + after.string() + "\n",
                           failure))
      << failure.message;
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;

  const auto done = engine::Json::parse(std::ifstream(before));
  const auto next = Widget(done, "Canvas/NextBuildingButton");
  ASSERT_FALSE(next.is_null());
  EXPECT_TRUE(next["active"].get<bool>());
  EXPECT_TRUE(next["interactable"].get<bool>());
  EXPECT_FLOAT_EQ(Widget(done, "Canvas/ProgressPanel/ProgressBar")["fill"].get<float>(), 1.0f);

  const auto moved = engine::Json::parse(std::ifstream(after));
  EXPECT_FALSE(Widget(moved, "Canvas/NextBuildingButton")["active"].get<bool>());
  EXPECT_LT(Widget(moved, "Canvas/ProgressPanel/ProgressBar")["fill"].get<float>(), 1.0f);
  EXPECT_EQ(DigManager::Instance()->BuildID(), 1);
  EXPECT_TRUE(DigManager::Instance()->CheckReady());
}

TEST_F(ScriptedGameTest, ClickingTheHiddenNextControlIsAnErrorWithItsLine) {
  StartGame();
  app::PlayScript script;
  app::ScriptFailure failure;
  ASSERT_TRUE(script.Parse("wait 1\nclick NextBuildingButton\n", failure));
  EXPECT_FALSE(script.Run(*runtime, failure));
  EXPECT_EQ(failure.line, 2);
  EXPECT_NE(failure.message.find("NextBuildingButton"), std::string::npos) << failure.message;
}

TEST_F(ScriptedGameTest, APausedGameEarnsNothingAndTheResumeReportsTheTimeAway) {
  GameOptions options;
  options.builders = 10;
  StartGame(options);
  std::vector<double> away;
  SaveManager::OnReturnToGame.Add([&away](double seconds) { away.push_back(seconds); });
  app::PlayScript script;
  app::ScriptFailure failure;
  const auto play = [&](const char* text) {
    ASSERT_TRUE(script.Parse(text, failure)) << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  };
  play("wait 20\npause\n");
  const double gold = ResourceManager::Instance()->GetAmount(Resource::Gold);
  const auto frames = runtime->time.frameCount;
  ASSERT_GT(gold, 0);
  ASSERT_TRUE(away.empty());  // a new game: no time away at the load

  play("wait 20\n");
  EXPECT_EQ(ResourceManager::Instance()->GetAmount(Resource::Gold), gold);
  EXPECT_EQ(runtime->time.frameCount, frames);
  EXPECT_TRUE(away.empty());

  play("resume\nwait 1\n");
  ASSERT_EQ(away.size(), 1u);
  EXPECT_NEAR(away[0], 20.0, 1e-3);
  EXPECT_EQ(runtime->time.frameCount, frames + 60);
}

}  // namespace
