// A runtime with an empty scene, stepped at a fixed frame length, for tests of anything that
// lives in a scene.
#pragma once

#include <gtest/gtest.h>

#include "engine/runtime.h"

namespace testing_support {

class SceneTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  engine::Runtime runtime{1234};
  engine::Scene& scene() { return runtime.GetScene(); }
  void Frames(int n) { runtime.RunFrames(n, kStep); }
  void Seconds(double s) { runtime.RunSeconds(s, kStep); }
};

}  // namespace testing_support
