// The real game scene in a fresh data folder, stepped headless at a fixed frame length.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files/files.h"
#include "engine/runtime.h"
#include "scene/game_scene.h"

namespace testing_support {

// The window shapes the HUD and the framing are checked in: portrait, square (laid out as
// portrait), landscape, and a larger portrait and a smaller landscape.
inline constexpr engine::Vec2 kWindowShapes[] = {{540, 960}, {1080, 1080}, {1280, 720}, {720, 1280}, {960, 540}};

class GameTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 30.0;

  std::filesystem::path dataDir;
  std::unique_ptr<engine::Runtime> runtime;

  void SetUp() override;
  void TearDown() override;
  // A new process: a fresh runtime on the same data folder (statics of the old one cleared).
  // The introduction is skipped unless showIntroduction is set.
  void StartGame(cobbleton::GameOptions options = {}, std::uint64_t seed = 7);
  // Tests of the first start itself set it before StartGame; the others play at once.
  bool showIntroduction = false;
  void Seconds(double s) { runtime->RunSeconds(s, kStep); }
  // A new process in a window of `shape`, played for a moment; the shape's name ("540x960").
  std::string StartGameIn(engine::Vec2 shape);
  engine::Scene& scene() { return runtime->GetScene(); }
};

}  // namespace testing_support
