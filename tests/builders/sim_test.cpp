#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/sim_run.h"
#include "common/throwaway.h"
#include "engine/files/files.h"
#include "frame/save_manager.h"

namespace {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing_support::ThrowawayFolder("cobbleton-simtest");
  }
  void TearDown() override {
    engine::Files::SetDataDir({});
    cobbleton::SaveManager::ResetStatics();
    std::filesystem::remove_all(folder);
  }
  app::SimSummary Run(const app::SimOptions& o, const std::filesystem::path& dir, std::string* out = nullptr) {
    engine::Files::SetDataDir(dir);
    std::ostringstream progress;
    app::SimSummary s;
    EXPECT_TRUE(app::RunSim(o, progress, false, s));
    if (out) *out = progress.str();
    return s;
  }
  std::filesystem::path folder;
};

engine::OrderedJson WithoutWallTime(const app::SimSummary& s) {
  auto j = s.ToJson();
  j.erase("wall_seconds");
  return j;
}

TEST_F(SimTest, SameSeedAndOptionsGiveTheSameSummary) {
  app::SimOptions o;
  o.minutes = 25;
  o.builders = 4;
  o.seed = 3;
  std::string lines;
  const auto a = Run(o, folder / "a", &lines);
  const auto b = Run(o, folder / "b");
  EXPECT_EQ(WithoutWallTime(a), WithoutWallTime(b));
  EXPECT_GE(a.buildingsCompleted, 1);
  EXPECT_EQ(a.frames, 25 * 60 * 30);
  EXPECT_NEAR(a.gameSeconds, 25 * 60, 1e-6);
  EXPECT_EQ(a.builders, 4);
  EXPECT_GT(a.blocksDug, 0);
  EXPECT_GT(a.blocksBuilt, 0);
  // A line every five minutes of play.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5);
  o.seed = 4;
  EXPECT_NE(WithoutWallTime(Run(o, folder / "c")), WithoutWallTime(a));
}

TEST_F(SimTest, WithoutTheOverrideTheRosterAndTheSlotsDecideAndTheSummarySaysSo) {
  app::SimOptions o;
  o.minutes = 2;
  const auto s = Run(o, folder / "roster");
  const auto j = s.ToJson();
  EXPECT_EQ(j["slots"], 2) << "a new player's two slots";
  EXPECT_EQ(j["builders_unlocked"], 1) << "only the basic builder is found";
  EXPECT_GE(s.builders, 1);
  EXPECT_LE(s.builders, 2);
  EXPECT_GT(s.blocksDug, 0);
}

TEST_F(SimTest, AnExistingDataFolderContinuesTheSavedGame) {
  // Short enough that both runs stay on the first building: moving on would start a new run
  // of gold.
  app::SimOptions o;
  o.minutes = 1;
  o.builders = 1;
  const auto first = Run(o, folder / "game");
  ASSERT_TRUE(std::filesystem::exists(folder / "game" / "Cobbleton" / "saveData.txt"));
  const auto second = Run(o, folder / "game");
  // The gold earned in the first run is still there, and more has been earned on top (some of
  // it spent on upgrades).
  EXPECT_GT(second.gold + second.goldSpent, first.gold);
  EXPECT_GE(second.accountLevel, first.accountLevel);
  EXPECT_EQ(second.currentBuildId, first.currentBuildId);
}

// Two minutes into a new game the autoplayer has bought every upgrade and claimed a level, and
// the summary says so.
TEST_F(SimTest, TheAutoplayerBuysUpgradesAndClaimsLevelUps) {
  app::SimOptions o;
  o.minutes = 2;
  o.builders = 2;
  const auto s = Run(o, folder / "game");
  for (std::size_t i = 0; i < s.upgradeLevels.size(); ++i) EXPECT_GT(s.upgradeLevels[i], 0) << i;
  EXPECT_GT(s.accountLevel, 1);
  // Each upgrade's first level at least: 100 + 150 + 250.
  EXPECT_GE(s.goldSpent, 500);
  const auto j = s.ToJson();
  EXPECT_EQ(j["upgrade_levels"].size(), 3u);
  EXPECT_EQ(j["account_level"], s.accountLevel);
  EXPECT_EQ(j["gold_spent"], s.goldSpent);
  EXPECT_EQ(j["xp"], s.xp);
}

}  // namespace
