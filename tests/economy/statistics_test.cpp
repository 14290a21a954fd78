// The lifetime statistics: what each count takes, the last hour's gold by the minute, and the
// tag "statistics" through save and load (an older save without it, malformed values).
#include <gtest/gtest.h>

#include "economy/statistics_manager.h"
#include "engine/core/log.h"
#include "engine/json.h"
#include "tests/common/scene_fixture.h"

using namespace cobbleton;

namespace {

class StatisticsTest : public testing_support::SceneTest {
 protected:
  // Each call creates another manager in the same scene and sets it to a new game's state. Earlier
  // references stay in use, as when a loaded manager is compared with the one that was saved.
  StatisticsManager& Fresh() {
    auto& s = CreateStatisticsManager(scene());
    s.LoadDefault();
    return s;
  }
  static SaveTable Saved(StatisticsManager& s) {
    SaveTable table;
    s.Save(SaveDataWrapper(table));
    return table;
  }
  static engine::Json SavedJson(StatisticsManager& s) {
    return engine::Json::parse(LoadDataWrapper(Saved(s)).LoadData(kStatisticsTag, ""));
  }
};

TEST_F(StatisticsTest, EachCountTakesWhatItNames) {
  StatisticsManager& s = Fresh();
  s.CountResource(Resource::Gold, 120);
  // The sign chooses the counter: a negative amount is added to the spent total as a positive
  // number, so -20 gives 20 spent. NaN goes into neither.
  s.CountResource(Resource::Gold, -20);
  s.CountResource(Resource::Gems, 5);
  s.CountResource(Resource::Gems, -3);
  s.CountResource(Resource::Gold, std::numeric_limits<double>::quiet_NaN());
  // The flag tells a built block (true) from a dug one (false).
  s.CountBlock(false);
  s.CountBlock(false);
  s.CountBlock(true);
  s.CountBox();
  s.CountCard(2);
  s.CountCard(2);
  s.CountCard(4);
  s.CountCard(9);  // no such rarity: not counted
  s.CountAdvert();
  s.CountAway(3600);
  s.CountAway(-5);
  const Statistics& c = s.Counters();
  EXPECT_EQ(c.goldEarned, 120);
  EXPECT_EQ(c.goldSpent, 20);
  EXPECT_EQ(c.gemsEarned, 5);
  EXPECT_EQ(c.gemsSpent, 3);
  EXPECT_EQ(c.blocksDug, 2);
  EXPECT_EQ(c.blocksBuilt, 1);
  EXPECT_EQ(c.boxesOpened, 1);
  // The extra parentheses keep the commas inside the braces from being read as separators of the
  // macro's arguments.
  EXPECT_EQ((std::array<double, 5>{0, 0, 2, 0, 1}), c.cardsByRarity);
  EXPECT_EQ(c.advertsWatched, 1);
  EXPECT_EQ(c.secondsAway, 3600);
}

// A finish counts once until CountBuildingStarted is called, which also sets the building's timer
// back to zero. Building 0 is thus counted at 90 seconds and again at 40, and its best time
// becomes the smaller of the two.
TEST_F(StatisticsTest, ABuildingCountsOnceWithItsFastestTime) {
  StatisticsManager& s = Fresh();
  s.CountPlay(90);
  s.CountBuildingFinished(0);
  s.CountBuildingFinished(0);  // seen complete again: the same building
  EXPECT_EQ(s.Counters().buildingsFinished, 1);
  s.CountBuildingStarted();
  s.CountPlay(200);
  s.CountBuildingFinished(1);
  s.CountBuildingStarted();
  s.CountPlay(40);
  s.CountBuildingFinished(0);  // building 0 again, faster this time
  EXPECT_EQ(s.Counters().buildingsFinished, 3);
  EXPECT_EQ(s.Counters().bestSeconds, (std::map<int, double>{{0, 40}, {1, 200}}));
  // Total play time runs on across buildings: 90 + 200 + 40 = 330.
  EXPECT_EQ(s.Counters().secondsPlayed, 330);
}

TEST_F(StatisticsTest, TheChartKeepsTheGoldOfTheLastSixtyWholeMinutes) {
  StatisticsManager& s = Fresh();
  // Each minute earns its own number in gold and is then closed by 60 seconds of play. Of the
  // closed minutes 0 to 69 the last sixty are 10 to 69, which the first and last chart values
  // show.
  for (int minute = 0; minute < 70; ++minute) {
    s.CountResource(Resource::Gold, minute);
    s.CountPlay(60);
  }
  s.CountResource(Resource::Gold, 1000);  // the running minute is not drawn yet
  const std::vector<double> chart = s.GoldPerMinute();
  ASSERT_EQ(chart.size(), 60u);
  EXPECT_EQ(chart.front(), 10);
  EXPECT_EQ(chart.back(), 69);
}

// Building 3 is finished at 150 seconds and play goes on for 15 more, so the save has to hold the
// running timer and the mark that this building was already counted.
TEST_F(StatisticsTest, SaveThenLoadKeepsEveryCounterAndTheChart) {
  StatisticsManager& s = Fresh();
  s.CountResource(Resource::Gold, 1234.5);
  s.CountResource(Resource::Gems, -7);
  s.CountBlock(true);
  s.CountCard(1);
  s.CountPlay(150);
  s.CountBuildingFinished(3);
  s.CountPlay(15);
  s.CountAway(77);
  const SaveTable table = Saved(s);

  StatisticsManager& again = Fresh();
  again.Load(LoadDataWrapper(table));
  EXPECT_EQ(again.ToJson(), s.ToJson());
  EXPECT_EQ(again.GoldPerMinute(), s.GoldPerMinute());
  EXPECT_EQ(again.BuildingSeconds(), 165);  // until the site is cleared for the next one
  again.CountBuildingFinished(3);  // the building already counted stays counted once
  EXPECT_EQ(again.Counters().buildingsFinished, 1);
  // Equality with the first table shows that the repeated finish changed nothing: the best time
  // stays 150 and is not replaced by 165.
  EXPECT_EQ(Saved(again), table);
}

TEST_F(StatisticsTest, AnOlderSaveWithoutTheTagStartsAtZero) {
  StatisticsManager& s = Fresh();
  // A block is counted first, so the zero state afterwards comes from the load and not from a
  // manager that was still untouched.
  s.CountBlock(false);
  SaveTable older;
  older.Set("resources", std::string("600,0"));
  engine::LogCapture log;
  s.Load(LoadDataWrapper(older));
  EXPECT_EQ(s.ToJson(), Fresh().ToJson());
  EXPECT_TRUE(log.Lines().empty());
}

// A broken saved text, the part of the warning that has to name the fault, and the gold that still
// loads beside it.
struct Malformed {
  const char* name;
  std::string saved;       // the tag's text
  const char* refused;     // in the warning
  double goldEarnedAfter;  // what still loads
};

// "0,0,...,0": n of them.
std::string Zeros(int n) {
  // The text starts with one zero, so n has to be at least 1. With 61 the list is one longer than
  // the sixty minutes the chart keeps.
  std::string text = "0";
  for (int i = 1; i < n; ++i) text += ",0";
  return text;
}

class StatisticsMalformedTest : public StatisticsTest, public ::testing::WithParamInterface<Malformed> {};

// A bad field is refused alone, so the 50 gold next to it still loads. Text that is no JSON object
// has nothing to keep, and the count stays at 0.
TEST_P(StatisticsMalformedTest, IsRefusedAndLoggedWhileTheRestLoads) {
  const Malformed& m = GetParam();
  SaveTable table;
  table.Set(kStatisticsTag, m.saved);
  StatisticsManager& s = Fresh();
  engine::LogCapture log;
  s.Load(LoadDataWrapper(table));
  EXPECT_TRUE(log.Contains("Refused the saved statistics")) << m.saved;
  EXPECT_TRUE(log.Contains(m.refused)) << m.saved;
  EXPECT_EQ(s.Counters().goldEarned, m.goldEarnedAfter);
}

// The warning is as narrow as the fault allows: a bad list element is named with its index, as in
// "cards_by_rarity[1]", while a key that is no building number names the whole field.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsMalformedTest,
    ::testing::Values(
        Malformed{"NegativeCount", R"({"gold_earned": 50, "blocks_dug": -3})", "blocks_dug", 50},
        Malformed{"TextForACount", R"({"gold_earned": 50, "adverts": "many"})", "adverts", 50},
        Malformed{"TooLongChart", R"({"gold_earned": 50, "gold_per_minute": [)" + Zeros(61) + "]}",
                  "gold_per_minute", 50},
        Malformed{"BadRarityCount", R"({"gold_earned": 50, "cards_by_rarity": [1, null]})", "cards_by_rarity[1]", 50},
        Malformed{"BadBuildingNumber", R"({"gold_earned": 50, "best_seconds": {"hut": 3}})", "best_seconds", 50},
        Malformed{"NotJson", "gold=50", "no JSON object", 0}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST_F(StatisticsTest, ATagOfAnotherKindIsRefused) {
  SaveTable table;
  // The tag is present but holds an integer where text is expected. It is logged and refused,
  // unlike a missing tag, which passes in silence.
  table.Set(kStatisticsTag, std::int32_t{12});
  StatisticsManager& s = Fresh();
  engine::LogCapture log;
  s.Load(LoadDataWrapper(table));
  EXPECT_TRUE(log.Contains("Refused the saved \"statistics\""));
  EXPECT_EQ(s.Counters().goldEarned, 0);
}

}  // namespace
