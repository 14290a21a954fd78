#include "common/game_fixture.h"

#include "common/throwaway.h"
#include "engine/time/clock.h"
#include "frame/save_manager.h"
#include "services/analytics.h"

namespace testing_support {

void GameTest::SetUp() {
  dataDir = ThrowawayFolder("cobbleton-game");
  // Made beforehand, as the front ends prepare it: the first save no longer makes it at once
  // (its writer runs beside the frame), and scripts write their dumps into it.
  std::filesystem::create_directories(dataDir);
  engine::Files::SetDataDir(dataDir);
}

void GameTest::TearDown() {
  runtime.reset();
  cobbleton::SaveManager::ResetStatics();
  cobbleton::Analytics::SetClient(nullptr);  // its file goes with the folder
  engine::Clock::Reset();
  engine::Files::SetDataDir({});
  std::filesystem::remove_all(dataDir);
}

std::string GameTest::StartGameIn(engine::Vec2 shape) {
  StartGame();
  runtime->input.SetScreenSize(shape);
  Seconds(0.1);
  return std::to_string(static_cast<int>(shape.x)) + "x" + std::to_string(static_cast<int>(shape.y));
}

void GameTest::StartGame(cobbleton::GameOptions options, std::uint64_t seed) {
  runtime.reset();
  cobbleton::SaveManager::ResetStatics();
  runtime = std::make_unique<engine::Runtime>(seed);
  if (!showIntroduction) options.skipIntro = true;
  std::vector<std::string> problems;
  ASSERT_TRUE(cobbleton::RegisterGameScenes(*runtime, options, problems)) << problems.front();
}

}  // namespace testing_support
