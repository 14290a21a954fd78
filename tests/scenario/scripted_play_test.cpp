/*
 * Plays a started game through short text scripts and checks what they leave behind, in dumps of
 * the interface, in the managers and in the frame counter. A script is parsed first and then run
 * against the runtime; either step can fail and fills in the failure. Parsing new text into the
 * same script object continues the same game, so a test can look at the state between two runs.
 */
#include <fstream>

#include "app/play_script.h"
#include "common/game_fixture.h"
#include "engine/json.h"
#include "economy/resource_manager.h"
#include "engine/ui/widgets.h"
#include "frame/save_manager.h"
#include "site/dig_manager.h"
#include "site/sky_behaviour.h"

using namespace cobbleton;

namespace {

using ScriptedGameTest = testing_support::GameTest;

// Matches the full path exactly and returns the first hit, or a null Json when the dump has no
// such widget, which callers can test with is_null.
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
  // One script takes both dumps, with the click between them, so the two files hold the interface
  // on either side of the move.
  ASSERT_TRUE(script.Parse("wait 150\n"
                           "dump " + before.string() + "\n"
                           "click NextBuildingButton\n"
                           "wait 4\n"
                           "dump " + after.string() + "\n",
                           failure))
      << failure.message;
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;

  // The game has already moved on when this is read; only the file still shows the finished
  // building.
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
  // Keeps each reported absence, so both the number of reports and their length can be checked.
  SaveManager::OnReturnToGame.Add([&away](double seconds) { away.push_back(seconds); });
  app::PlayScript script;
  app::ScriptFailure failure;
  const auto play = [&](const char* text) {
    ASSERT_TRUE(script.Parse(text, failure)) << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  };
  // The pause outlasts the script that asked for it: the next run starts with the game still
  // paused.
  play("wait 20\npause\n");
  const double gold = ResourceManager::Instance()->GetAmount(Resource::Gold);
  const auto frames = runtime->time.frameCount;
  // Without some gold earned first, the unchanged amount after the pause would prove nothing.
  ASSERT_GT(gold, 0);
  ASSERT_TRUE(away.empty());  // a new game: no time away at the load

  // Script time passes here while the game stands still, so neither gold nor the frame count may
  // move.
  play("wait 20\n");
  EXPECT_EQ(ResourceManager::Instance()->GetAmount(Resource::Gold), gold);
  EXPECT_EQ(runtime->time.frameCount, frames);
  EXPECT_TRUE(away.empty());

  // Only the 20 seconds waited while paused count as time away. The second after the resume is
  // played normally, as 60 frames.
  play("resume\nwait 1\n");
  ASSERT_EQ(away.size(), 1u);
  EXPECT_NEAR(away[0], 20.0, 1e-3);
  EXPECT_EQ(runtime->time.frameCount, frames + 60);
}


// A player's path through the development keys: the help lists them, the sky and the scheme
// change, a skip moves to the next building, and the new building starts a new run of gold.
TEST_F(ScriptedGameTest, DevelopmentKeysShowTheirHelpChangeTheLookAndSkipTheBuilding) {
  StartGame();
  app::PlayScript script;
  app::ScriptFailure failure;
  ASSERT_TRUE(script.Parse("wait 1\nkey F1\nkey F2\nkey F3\n", failure)) << failure.message;
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  engine::SceneObject* help = scene().Find("Canvas/KeyHelp");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->ActiveSelf());
  EXPECT_NE(help->Find("Keys")->GetComponent<engine::Label>()->text.find("F4  skip this building"), std::string::npos);
  const SkyBehaviour* sky = scene().FindObjectOfType<SkyBehaviour>();
  // One press moves one preset on from the first building's own sky and wraps at the end: with 5
  // presets, sky 4 would be followed by 0.
  EXPECT_EQ(sky->GradientID(), (DigManager::Instance()->CurrentProgression().GetBuilding(0).skyId + 1) %
                                   static_cast<int>(sky->skyPresets.size()));
  EXPECT_TRUE(scene().FindObjectOfType<DarkModeBehaviour>()->IsDarkMode());

  // Lifts gold far above the limit checked below, so only a reset can bring it under 400.
  ResourceManager::Instance()->AddResource(Resource::Gold, 5000);
  // F1 is a toggle: this second press hides the help that the first script opened.
  ASSERT_TRUE(script.Parse("key F4\nwait 0.1\nkey F1\n", failure)) << failure.message;
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  EXPECT_EQ(DigManager::Instance()->BuildID(), 1);
  EXPECT_LT(ResourceManager::Instance()->GetAmount(Resource::Gold), 400);  // back to 300, then a few blocks
  EXPECT_FALSE(help->ActiveSelf());
}

// Moving on to the next building takes gold back to 300, gems stay.
TEST_F(ScriptedGameTest, TheNextBuildingStartsANewRunOfGold) {
  GameOptions options;
  options.builders = 40;
  StartGame(options);
  app::PlayScript script;
  app::ScriptFailure failure;
  ASSERT_TRUE(script.Parse("wait 150\n", failure));
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.message;
  ResourceManager::Instance()->AddResource(Resource::Gems, 7);
  // Taken before the click, since the amount may include more than the 7 added here; the move must
  // leave it exactly as it was.
  const double gems = ResourceManager::Instance()->GetAmount(Resource::Gems);  // 7 and any reward's
  const double before = ResourceManager::Instance()->GetAmount(Resource::Gold);
  // Gold has to stand above 600 beforehand, or the check for less than 600 after the move could
  // pass without any reset.
  ASSERT_GT(before, 600);
  ASSERT_TRUE(script.Parse("click NextBuildingButton\nwait 1.6\n", failure));  // past the cover
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.message;
  ASSERT_EQ(DigManager::Instance()->BuildID(), 1);
  EXPECT_LT(ResourceManager::Instance()->GetAmount(Resource::Gold), before);
  // The limit sits above 300 to leave room for what the crew earns on the new building before the
  // script ends.
  EXPECT_LT(ResourceManager::Instance()->GetAmount(Resource::Gold), 600);
  EXPECT_DOUBLE_EQ(ResourceManager::Instance()->GetAmount(Resource::Gems), gems);
}

}  // namespace
