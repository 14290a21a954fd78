// The balance report: its rows agree with the run's summary, several runs are summed up by
// their spread, and the plot script carries no text from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance_report.h"
#include "app/report_files.h"
#include "app/report_plots.h"
#include "app/sim_run.h"
#include "common/sim_fixture.h"
#include "common/throwaway.h"
#include "engine/files/files.h"

namespace {

namespace fs = std::filesystem;

// Reads a table into rows of fields, the header being row 0. A file that can't be read fails the
// test and gives no rows.
std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
  const auto text = engine::Files::ReadAll(path);
  EXPECT_TRUE(text.has_value()) << path;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text.value_or(""));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
      // Quotes are dropped and only switch the meaning of commas: "Hut, old",5 gives the two
      // fields Hut, old and 5.
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) fields.push_back(std::exchange(field, {}));
      else field += c;
    }
    // The last field has no comma after it, so it is still waiting here when the line ends.
    fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// The value of the column named `name` in `row`.
std::string At(const std::vector<std::vector<std::string>>& csv, std::size_t row, const std::string& name) {
  // Needs at least the header row in csv.
  const auto& header = csv.front();
  // For an unknown name this is the header's size: the check below reports the name, and at() then
  // throws rather than read past the row.
  const auto column = std::find(header.begin(), header.end(), name) - header.begin();
  EXPECT_LT(static_cast<std::size_t>(column), header.size()) << name;
  return csv.at(row).at(static_cast<std::size_t>(column));
}

// Adds a report folder of its own to the simulator fixture. The folder is removed only after the
// base class has torn down its run.
class BalanceReportTest : public testing_support::SimRunTest {
 protected:
  fs::path report = testing_support::ThrowawayFolder("cobbleton-report");
  void TearDown() override {
    SimRunTest::TearDown();
    fs::remove_all(report);
  }
};

TEST_F(BalanceReportTest, TheTablesAgreeWithTheSummary) {
  app::SimOptions o;
  o.minutes = 25;
  o.builders = 4;
  o.seed = 3;
  app::ReportRun run;
  run.seed = o.seed;
  // The run writes its rows through this pointer, so the record must outlive the call to Run. The
  // summary is filled in before the run is copied into the list given to the report.
  o.record = &run.record;
  run.summary = Run(o);
  const app::SimSummary& s = run.summary;
  ASSERT_GE(s.buildingsCompleted, 1);
  ASSERT_TRUE(app::PrepareReportFolder(report, std::cerr));
  std::ostringstream err;
  app::WriteBalanceReport(report, {run}, o.minutes, err);  // the plots are checked on their own

  const auto timeline = ReadCsv(report / "timeline.csv");
  ASSERT_EQ(timeline.size(), 1u + 25u) << "a header and a row a minute";
  const std::size_t last = timeline.size() - 1;
  EXPECT_EQ(At(timeline, last, "minute"), "25");
  // Compared exactly: the number written to the table must read back as the very same double, so
  // rounding it for looks would fail here.
  EXPECT_EQ(std::stod(At(timeline, last, "gold")), s.gold);
  EXPECT_EQ(std::stod(At(timeline, last, "gems")), s.gems);
  EXPECT_EQ(std::stod(At(timeline, last, "xp")), s.xp);
  EXPECT_EQ(std::stoi(At(timeline, last, "level")), s.accountLevel);
  EXPECT_EQ(std::stoi(At(timeline, last, "building")), s.currentBuildId);
  // The slots column has to follow the third of the upgrade levels.
  EXPECT_EQ(std::stoi(At(timeline, last, "slots")), s.upgradeLevels[2]);

  const auto buildings = ReadCsv(report / "buildings.csv");
  ASSERT_EQ(buildings.size(), 1u + static_cast<std::size_t>(s.buildingsCompleted));
  double seconds = 0;
  for (std::size_t row = 1; row < buildings.size(); ++row) {
    seconds += std::stod(At(buildings, row, "seconds"));
    EXPECT_GT(std::stod(At(buildings, row, "seconds")), 0) << row;
    EXPECT_GT(std::stod(At(buildings, row, "gold_earned")), 0) << row;
    EXPECT_FALSE(At(buildings, row, "name").empty()) << row;
  }
  // Not equal, since the time spent on a building still unfinished at the end has no row.
  EXPECT_LE(seconds, s.gameSeconds);
  EXPECT_EQ(At(buildings, 1, "index"), "0");
  ASSERT_EQ(s.buildingSeconds.size(), static_cast<std::size_t>(s.buildingsCompleted));
  EXPECT_EQ(std::stod(At(buildings, 1, "seconds")), s.buildingSeconds[0]);
  EXPECT_EQ(s.ToJson()["building_seconds"].size(), s.buildingSeconds.size());
}

// A run that ends between minutes ends its timeline with a row of where it stopped.
TEST_F(BalanceReportTest, ARunEndingBetweenMinutesEndsWithItsLastFrame) {
  app::SimOptions o;
  o.minutes = 1.5;
  app::BalanceRecord record;
  o.record = &record;
  const app::SimSummary s = Run(o);
  // One row for the full minute and one for the stop at 1.5; without the second, the last half
  // minute would be missing from the table.
  ASSERT_EQ(record.timeline.size(), 2u);
  EXPECT_EQ(record.timeline[0].minute, 1);
  EXPECT_EQ(record.timeline[1].minute, 1.5);
  EXPECT_EQ(record.timeline[1].gold, s.gold);
  EXPECT_EQ(record.timeline[1].gameSeconds, s.gameSeconds);
}

// One list of values and the spread wanted for it. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct SpreadCase {
  const char* name;
  std::vector<double> values;
  app::Spread spread;
};

class SpreadTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadTest, GivesMinQuartilesMedianAndMax) {
  const app::Spread s = app::SpreadOf(GetParam().values);
  const app::Spread& want = GetParam().spread;
  EXPECT_DOUBLE_EQ(s.min, want.min);
  EXPECT_DOUBLE_EQ(s.q1, want.q1);
  EXPECT_DOUBLE_EQ(s.median, want.median);
  EXPECT_DOUBLE_EQ(s.q3, want.q3);
  EXPECT_DOUBLE_EQ(s.max, want.max);
}

// Quartiles are interpolated between the sorted values, at a quarter, a half and three quarters of
// the way from first to last. For 1, 2, 3, 4 the first quartile sits at position 0.75, which gives
// 1.75, and the median at 1.5, which gives 2.5. An empty list gives zeros, a single value is its
// own spread.
INSTANTIATE_TEST_SUITE_P(
    Values, SpreadTest,
    ::testing::Values(SpreadCase{"none", {}, {0, 0, 0, 0, 0}}, SpreadCase{"one", {5}, {5, 5, 5, 5, 5}},
                      SpreadCase{"two", {4, 2}, {2, 2.5, 3, 3.5, 4}},
                      SpreadCase{"three_unsorted", {3, 1, 2}, {1, 1.5, 2, 2.5, 3}},
                      SpreadCase{"four", {1, 2, 3, 4}, {1, 1.75, 2.5, 3.25, 4}},
                      SpreadCase{"five_with_ties", {4, 10, 1, 4, 2}, {1, 2, 4, 4, 10}}),
    [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

// Makes a timeline row by hand; the fields not set here keep their defaults.
app::TimelineRow Minute(double minute, double gold, int building, const char* name) {
  app::TimelineRow r;
  r.minute = minute;
  r.gameSeconds = minute * 60;
  r.gold = gold;
  r.building = building;
  r.buildingName = name;
  return r;
}

// Three runs of two minutes; only two of them finish the first building.
std::vector<app::ReportRun> ThreeRuns() {
  std::vector<app::ReportRun> runs(3);
  // Gold by run, then by minute. Neither column is in order, so a median taken without sorting
  // would show: 900, 500, 700 must give 700.
  const double gold[3][2] = {{100, 900}, {300, 500}, {200, 700}};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Seeds 7, 8 and 9, which also name the folders of the runs' own tables.
    runs[i].seed = 7 + i;
    runs[i].record.timeline = {Minute(1, gold[i][0], 0, "Hut"), Minute(2, gold[i][1], i == 2 ? 0 : 1, i == 2 ? "Hut" : "Barn")};
    // The first run takes 60 seconds for the Hut and the second 90; the third is still on it at
    // minute 2.
    if (i != 2) runs[i].record.buildings.push_back({0, "Hut", 60.0 + 30.0 * static_cast<double>(i), 1000, 2});
  }
  return runs;
}

// Follows the three made-up runs into the shared tables, where each row sums up the runs, and into
// one folder a seed.
TEST_F(BalanceReportTest, SeveralRunsGiveTheirMedianAndSpreadAndEachRunsOwnTables) {
  ASSERT_TRUE(app::PrepareReportFolder(report, std::cerr));
  auto runs = ThreeRuns();
  runs[1].record.buildings[0].name = "Hovel";  // another test group's first building
  std::ostringstream err;
  app::WriteBalanceReport(report, runs, 2, err);
  const auto median = ReadCsv(report / "timeline.csv");
  ASSERT_EQ(median.size(), 3u);
  EXPECT_EQ(At(median, 1, "gold"), "200");
  EXPECT_EQ(At(median, 2, "gold"), "700");
  // Two of the three runs have moved on to building 1, so the median is 1 and the name shown is
  // that building's.
  EXPECT_EQ(At(median, 2, "building"), "1");
  EXPECT_EQ(At(median, 2, "building_name"), "Barn");
  const auto spread = ReadCsv(report / "timeline_spread.csv");
  EXPECT_EQ(At(spread, 2, "gold_min"), "500");
  // Halfway between the two lowest of 500, 700 and 900; the third quartile is likewise halfway
  // between 700 and 900.
  EXPECT_EQ(At(spread, 2, "gold_q1"), "600");
  EXPECT_EQ(At(spread, 2, "gold_q3"), "800");
  EXPECT_EQ(At(spread, 2, "gold_max"), "900");
  const auto buildings = ReadCsv(report / "buildings_spread.csv");
  ASSERT_EQ(buildings.size(), 2u);
  // Only the runs that finished the building count: 60 and 90 seconds give a median of 75. Rows
  // are matched by index, so the two names share one row.
  EXPECT_EQ(At(buildings, 1, "runs"), "2");
  EXPECT_EQ(At(buildings, 1, "name"), "Hut / Hovel");
  EXPECT_EQ(At(buildings, 1, "seconds_median"), "75");
  EXPECT_EQ(At(ReadCsv(report / "buildings.csv"), 1, "seconds"), "75");
  for (const char* seed : {"seed-7", "seed-8", "seed-9"}) {
    EXPECT_TRUE(fs::exists(report / seed / "timeline.csv")) << seed;
    EXPECT_TRUE(fs::exists(report / seed / "buildings.csv")) << seed;
  }
  // The table is still written, with its header alone.
  EXPECT_EQ(ReadCsv(report / "seed-9" / "buildings.csv").size(), 1u) << "the third run finished nothing";
}

// Building names, however written, stay in the tables: the script names only the report's own
// files and holds none of them.
TEST(PlotScriptTest, HoldsNoTextFromTheRunsButTheirSeeds) {
  auto runs = ThreeRuns();
  // Its first quote would close a quoted string in the script, and the rest would then stand there
  // as commands.
  const std::string hostile = "Hut' ; system('touch pwned') ; print '";
  runs[0].record.buildings[0].name = hostile;
  runs[0].record.timeline[0].buildingName = hostile;
  const std::string script = app::PlotScript(runs);
  EXPECT_EQ(script.find("system"), std::string::npos);
  EXPECT_EQ(script.find("Hut"), std::string::npos);
  EXPECT_NE(script.find("seeds 7, 8, 9"), std::string::npos);
  EXPECT_NE(script.find("'timeline_spread.csv'"), std::string::npos);
  // The first slash in the script must be the one of a division by 60; a folder name written
  // before it would come first and fail this.
  EXPECT_EQ(script.find('/'), script.find("/60)")) << "no path but the report's own file names";
}

TEST(ReportPageTest, EscapesTheTextItShows) {
  auto runs = ThreeRuns();
  // Holds an angle bracket, an ampersand and quotes, each of which has to come out as an entity.
  runs[0].record.buildings[0].name = "<b>Hut & \"Barn\"</b>";
  const std::string page = app::ReportPage(runs, 2);
  EXPECT_EQ(page.find("<b>Hut"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;Hut &amp; &quot;Barn&quot;&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("<img src=\"gold_xp.png\""), std::string::npos);
  // The median column comes straight after the last seed's.
  EXPECT_NE(page.find("<th>seed 9</th><th>median</th>"), std::string::npos);
}

}  // namespace
