// A test that plays the simulator in a throwaway data folder of its own: Run plays the options
// given and returns the summary; the folder and the save store's statics go with the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/sim_run.h"
#include "common/throwaway.h"
#include "engine/files/files.h"
#include "frame/save_manager.h"

namespace testing_support {

class SimRunTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Files::SetDataDir({});
    cobbleton::SaveManager::ResetStatics();
    std::filesystem::remove_all(folder);
  }
  app::SimSummary Run(const app::SimOptions& o) {
    engine::Files::SetDataDir(folder);
    std::ostringstream progress;
    app::SimSummary s;
    EXPECT_TRUE(app::RunSim(o, progress, false, s));
    return s;
  }
  std::filesystem::path folder = ThrowawayFolder("cobbleton-simrun");
};

}  // namespace testing_support
