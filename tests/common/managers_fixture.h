// A scene with the game's real managers below the site: resources, the progression, the shipped
// effect pool, the audio manager, the game manager, the test group and the time booster. The sound
// effects are long silent clips, one per effect name, so every play stays counted until the test
// ends. Tests read what the game
// did from the managers themselves: the gold balance, the XP gathered, the analytics
// events, the sounds played, the game resets.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "frame/save_data.h"
#include "services/ab_test_manager.h"
#include "tests/common/scene_fixture.h"

namespace cobbleton {
class TimeBooster;
}

namespace testing_support {

// Counts the game resets that reach it.
class ResetCounter : public engine::Component, public cobbleton::IResettable {
 public:
  int resets = 0;
  void Reset() override { ++resets; }
};

class ManagersTest : public SceneTest {
 protected:
  // The XP multiplier the fixture sets, so a test sees whether an award used it.
  static constexpr double kXpModifier = 2;

  void SetUp() override;
  void TearDown() override;

  // Each rise of the gold balance, in order.
  std::vector<double> goldPaid;
  [[nodiscard]] double Gold() const;
  // XP gathered (the fixture's one level is out of reach, so none is spent on a level-up).
  [[nodiscard]] static double Xp();
  // A new progression manager, as SetUp makes one (for a test that cleared the scene).
  void MakeProgression();
  // Plays so far of the effect `name` (or of a clip with that name).
  [[nodiscard]] int Played(std::string_view name);
  // "complete:level_0" for each progression event.
  [[nodiscard]] static std::vector<std::string> ProgressionEvents();
  [[nodiscard]] int GameResets() const { return resetCounter->resets; }
  void SetGroup(cobbleton::ABTestManager::Group g) { testGroup->group = g; }
  // Runs the save store's first load in a throwaway data folder (a new game), so that
  // SaveManager::LoadingComplete holds; every participant then in the scene takes its defaults.
  void FinishLoading();

  cobbleton::ResourceManager* resources = nullptr;
  cobbleton::ProgressionManager* progression = nullptr;
  cobbleton::ABTestManager* testGroup = nullptr;
  cobbleton::TimeBooster* timeBooster = nullptr;

 private:
  ResetCounter* resetCounter = nullptr;
  std::filesystem::path dataDir_;
  double lastGold_ = 0;
};

}  // namespace testing_support
