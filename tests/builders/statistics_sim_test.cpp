// The lifetime statistics over seeded simulator runs, against what the summary and the managers
// report; and the export and import of a mid-game save: the imported game plays on as the
// original does, and an import that is damaged, foreign or holds a refused value changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/save_import.h"
#include "app/sim_run.h"
#include "common/sim_fixture.h"
#include "common/throwaway.h"
#include "engine/files/files.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"
#include "frame/save_transfer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kLater = app::kSimClockStartUnix + 3600;

engine::OrderedJson WithoutWallTime(const app::SimSummary& s) {
  auto j = s.ToJson();
  j.erase("wall_seconds");
  return j;
}

class StatisticsSimTest : public testing_support::SimRunTest {
 protected:
  void TearDown() override {
    SimRunTest::TearDown();
    fs::remove_all(other);
  }
  [[nodiscard]] fs::path SaveIn(const fs::path& dir) const { return dir / cobbleton::SaveManager::kDefaultFilename; }
  [[nodiscard]] std::string Bytes(const fs::path& p) const { return engine::Files::ReadAll(p).value_or("(none)"); }
  // The same minute of play in `dir`: the same seed and clock.
  app::SimSummary NextMinute(const fs::path& dir) {
    engine::Files::SetDataDir(dir);
    engine::Clock::Reset();  // as a new process: the clock trusts no date of the run before
    app::SimOptions o;
    o.minutes = 1;
    o.seed = 5;
    o.clockStart = engine::Clock::TimePoint(std::chrono::seconds(kLater));
    std::ostringstream progress;
    app::SimSummary s;
    EXPECT_TRUE(app::RunSim(o, progress, false, s));
    return s;
  }
  bool Import(const fs::path& file, const fs::path& into, fs::path& backup, std::string& why) {
    engine::Files::SetDataDir(into);
    return app::ImportSave(file, backup, why);
  }

  fs::path other = testing_support::ThrowawayFolder("cobbleton-import");
};

TEST_F(StatisticsSimTest, EveryStatisticCountsWhatItNamesOverASeededRun) {
  app::SimOptions o;
  o.minutes = 35;
  o.seed = 11;
  o.awaySeconds = 300;
  const app::SimSummary s = Run(o);
  const engine::OrderedJson& st = s.statistics;
  EXPECT_EQ(st["blocks_dug"], s.blocksDug);
  EXPECT_EQ(st["blocks_built"], s.blocksBuilt);
  EXPECT_EQ(st["buildings"], s.buildingsCompleted);
  EXPECT_EQ(st["boxes_opened"], s.boxesOpened);
  for (std::size_t r = 0; r < s.cardsByRarity.size(); ++r) EXPECT_EQ(st["cards_by_rarity"][r], s.cardsByRarity[r]) << r;
  EXPECT_EQ(st["adverts"], s.advertsWatched);
  EXPECT_NEAR(st["seconds_played"].get<double>(), static_cast<double>(s.frames) * app::kSimStep, 1e-6 * s.frames);
  EXPECT_NEAR(st["seconds_away"].get<double>(), s.absences * o.awaySeconds, 0.01 * s.absences);
  EXPECT_EQ(st["level"], s.accountLevel);
  EXPECT_EQ(st["best_level"], s.accountLevel);
  // Gems are never taken back: the balance is what came in less what went out.
  EXPECT_NEAR(s.gems, st["gems_earned"].get<double>() - st["gems_spent"].get<double>(), 1e-6);
  EXPECT_GE(st["gold_spent"].get<double>(), s.goldSpent);
  EXPECT_EQ(st["best_seconds"].size(), static_cast<std::size_t>(s.buildingsCompleted));
  EXPECT_GT(s.absences, 0);
  EXPECT_GT(s.blocksDug, 0);
  EXPECT_EQ(s.statisticsLooks, 1);  // a look every half hour of play
}

TEST_F(StatisticsSimTest, GoldEarnedAndSpentAddUpToTheBalanceWithinABuilding) {
  app::SimOptions o;
  o.minutes = 1.4;
  o.seed = 3;
  const app::SimSummary s = Run(o);
  ASSERT_EQ(s.buildingsCompleted, 0);  // no clearing has set the gold back
  const engine::OrderedJson& st = s.statistics;
  EXPECT_NEAR(s.gold, 600 + st["gold_earned"].get<double>() - st["gold_spent"].get<double>(), 1e-6 * s.gold);
  EXPECT_GT(st["gold_spent"].get<double>(), 0);
  EXPECT_GT(st["gems_earned"].get<double>(), 0);
}

TEST_F(StatisticsSimTest, AnExportedMidGameSaveImportedElsewherePlaysOnTheSame) {
  app::SimOptions o;
  o.minutes = 3;
  o.seed = 2;
  Run(o);
  const fs::path file = folder / "cobbleton-save.json";
  std::string why;
  ASSERT_TRUE(cobbleton::save_transfer::ExportSave(SaveIn(folder), file, why)) << why;
  EXPECT_EQ(Bytes(file), Bytes(SaveIn(folder)));

  fs::path backup;
  ASSERT_TRUE(Import(file, other, backup, why)) << why;
  EXPECT_TRUE(backup.empty());  // nothing stood there to keep
  EXPECT_EQ(Bytes(SaveIn(other)), Bytes(file));

  const engine::OrderedJson imported = WithoutWallTime(NextMinute(other));
  EXPECT_EQ(imported, WithoutWallTime(NextMinute(folder)));

  // Once more over the game now there: it is kept first, byte for byte.
  const std::string before = Bytes(SaveIn(other));
  ASSERT_TRUE(Import(file, other, backup, why)) << why;
  ASSERT_FALSE(backup.empty());
  EXPECT_NE(backup.filename().string().find(".before-import-"), std::string::npos);
  EXPECT_EQ(Bytes(backup), before);
  EXPECT_EQ(Bytes(SaveIn(other)), Bytes(file));
}

struct Refused {
  const char* name;
  std::string (*make)(const std::string& sealedSave);
  const char* reason;  // in the message
};

std::string BadSeal(const std::string& save) {
  std::string bytes = save;
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
  return bytes;
}
std::string Foreign(const std::string&) { return "{\"name\": \"a building\", \"layers\": []}\n"; }
std::string Unsealed(const std::string& save) { return cobbleton::WriteSaveFile(*cobbleton::OpenSaveFile(save).read.table); }
// A sealed file whose gold balance the game refuses.
std::string RefusedValue(const std::string& save) {
  cobbleton::SaveTable table = *cobbleton::OpenSaveFile(save).read.table;
  table.Set("statistics", std::string(R"({"blocks_dug": -4})"));
  return cobbleton::SealSaveFile(table);
}

class ImportRefusedTest : public StatisticsSimTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(ImportRefusedTest, ChangesNothingAndSaysWhy) {
  app::SimOptions o;
  o.minutes = 1;
  Run(o);  // the game to import from
  const std::string exported = Bytes(SaveIn(folder));
  o.seed = 9;
  engine::Files::SetDataDir(other);
  {
    std::ostringstream progress;
    app::SimSummary s;
    ASSERT_TRUE(app::RunSim(o, progress, false, s));  // the current game, to be left alone
  }
  const std::string current = Bytes(SaveIn(other));
  const fs::path file = folder / "cobbleton-save.json";
  ASSERT_TRUE(engine::Files::WriteAtomic(file, GetParam().make(exported)));

  fs::path backup;
  std::string why;
  EXPECT_FALSE(Import(file, other, backup, why));
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
  EXPECT_EQ(Bytes(SaveIn(other)), current);
  EXPECT_TRUE(backup.empty());
  for (const auto& entry : fs::directory_iterator(SaveIn(other).parent_path()))
    EXPECT_EQ(entry.path().string().find(".before-import-"), std::string::npos) << entry.path();
  EXPECT_EQ(engine::Files::DataDir(), other);  // the check's throwaway folder is gone again
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportRefusedTest,
                         ::testing::Values(Refused{"DamagedSeal", BadSeal, "no readable save"},
                                           Refused{"ForeignFile", Foreign, "no readable save"},
                                           Refused{"NoSeal", Unsealed, "no seal"},
                                           Refused{"RefusedValue", RefusedValue, "Refused the saved statistics"}),
                         [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
