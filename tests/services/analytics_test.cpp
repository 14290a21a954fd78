/*
 * Checks the event recorder at two levels: the list kept in memory, and the JSON lines that a file
 * client writes for the same calls. The recorder is static and shared by the whole process, so the
 * fixture installs a client, an ad network name and a fixed clock before each test and puts them
 * back afterwards. The tests then send events and read the file back through Lines(). A last test
 * covers the parsing of service identifiers, where a rejected value must not show up in the
 * problem text.
 */
#include <gtest/gtest.h>

#include "services/analytics.h"

namespace {

// Clearing first matters because the event list is static and may still hold what an earlier test
// in the process recorded.
TEST(AnalyticsTest, RecordsProgressionEventsInOrder) {
  cobbleton::Analytics::ClearEvents();
  cobbleton::Analytics::ProgressionEvent("complete", "level_0");
  cobbleton::Analytics::ProgressionEvent("complete", "level_1");
  const auto& events = cobbleton::Analytics::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, "progression");
  EXPECT_EQ(events[0].status, "complete");
  EXPECT_EQ(events[1].id, "level_1");
  cobbleton::Analytics::ClearEvents();
  EXPECT_TRUE(cobbleton::Analytics::Events().empty());
}

}  // namespace

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/throwaway.h"
#include "engine/json.h"
#include "engine/time/clock.h"
#include "services/ad_manager.h"

namespace {

using cobbleton::Analytics;

// Each event of the list written as one line of analytics.jsonl, with its time, kind and
// fields; turned off, none.
class AnalyticsLinesTest : public ::testing::Test {
 protected:
  // The folder must exist before the client is given a file in it, and the list is cleared so that
  // only this test's events count.
  void SetUp() override {
    folder = testing_support::ThrowawayFolder("cobbleton-analytics");
    std::filesystem::create_directories(folder);
    Analytics::ClearEvents();
    Analytics::SetAdNetwork("desktop");
    Analytics::SetClient(std::make_unique<cobbleton::JsonLinesAnalytics>(folder / "analytics.jsonl"));
    // A fixed wall clock: 2026-12-24 01:02:03 UTC.
    engine::Clock::SetSource([] { return *engine::Clock::FromUnixTime(1798074123, 0); });
  }
  // The client is dropped before its folder is deleted. Recording is switched on again because one
  // test turns it off, and that would otherwise last into later tests.
  void TearDown() override {
    Analytics::SetClient(nullptr);
    Analytics::SetEnabled(true);
    Analytics::ClearEvents();
    engine::Clock::Reset();
    std::filesystem::remove_all(folder);
  }
  // A file that was never created yields an empty list, since the first getline fails at once; the
  // switched-off test relies on this.
  std::vector<engine::Json> Lines() {
    std::vector<engine::Json> out;
    std::ifstream in(folder / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(engine::Json::parse(line));
    return out;
  }
  std::filesystem::path folder;
};

TEST_F(AnalyticsLinesTest, EveryKindOfEventIsOneLineWithItsTimeAndFields) {
  Analytics::DesignEvent("Upgrades:3_Purchased");
  Analytics::DesignEvent("LevelUp", 4);
  Analytics::DesignEvent("A:gemPurchase:SpeedBoost:0.5");
  Analytics::ProgressionEvent("complete", "level_0");
  for (const char* placement : {"idle_double", "bonus_TapBooster", "reward_GoldAmount", "boost_GenerationMultiplier"})
    Analytics::AdRewardReceived(placement);
  Analytics::SetCustomDimension01("B");
  const auto lines = Lines();
  // Three design events, one progression event, four ad rewards and one dimension make nine lines:
  // indexes 0 to 2, 3, 4 to 7 and 8.
  ASSERT_EQ(lines.size(), 9u);
  for (const auto& l : lines) EXPECT_EQ(l["time"], "2026-12-24T01:02:03Z");
  // Comparing the whole object also proves that an event sent without a value has no value field,
  // unlike the next line, which carries 4.
  EXPECT_EQ(lines[0], engine::Json::parse(R"({"time":"2026-12-24T01:02:03Z","event":"design","id":"Upgrades:3_Purchased"})"));
  EXPECT_EQ(lines[1]["value"], 4);
  EXPECT_EQ(lines[2]["id"], "A:gemPurchase:SpeedBoost:0.5");
  EXPECT_EQ(lines[3], engine::Json::parse(
                          R"({"time":"2026-12-24T01:02:03Z","event":"progression","status":"complete","id":"level_0"})"));
  // The network name comes from SetAdNetwork in SetUp, not from the call that reports the reward.
  EXPECT_EQ(lines[5], engine::Json::parse(R"({"time":"2026-12-24T01:02:03Z","event":"ad","action":"RewardReceived",
                                             "adType":"RewardedVideo","adNetwork":"desktop","placement":"bonus_TapBooster"})"));
  EXPECT_EQ(lines[4]["placement"], "idle_double");
  EXPECT_EQ(lines[6]["placement"], "reward_GoldAmount");
  EXPECT_EQ(lines[7]["placement"], "boost_GenerationMultiplier");
  EXPECT_EQ(lines[8], engine::Json::parse(R"({"time":"2026-12-24T01:02:03Z","event":"dimension01","value":"B"})"));
}

TEST_F(AnalyticsLinesTest, TurnedOffNothingIsWrittenOrKept) {
  Analytics::SetEnabled(false);
  Analytics::DesignEvent("LevelUp", 2);
  // Both outputs are checked, as the file and the list in memory could be switched off separately.
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(Analytics::Events().empty());
}

TEST(ServiceSettingsTest, IdentifiersOfTheWrongShapeAreLeftOutWithoutTheirValue) {
  std::vector<std::string> problems;
  const auto good = cobbleton::ServiceSettings::Parse(
      R"({"adGameId": "1234567", "attributionKey": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "adNetwork": "net"})", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(good.adGameId, "1234567");
  EXPECT_EQ(good.adNetwork, "net");
  // The game id has a letter among its digits and the key is far shorter than the 32 characters of
  // the good one. The list was still empty after the good parse, so the two entries are one for
  // each bad field; the absent adNetwork adds none.
  const auto bad = cobbleton::ServiceSettings::Parse(R"({"adGameId": "12x4567", "attributionKey": "secretish"})", problems);
  EXPECT_TRUE(bad.adGameId.empty());
  EXPECT_TRUE(bad.attributionKey.empty());
  ASSERT_EQ(problems.size(), 2u);
  for (const auto& p : problems) {
    EXPECT_EQ(p.find("12x4567"), std::string::npos) << p;
    EXPECT_EQ(p.find("secretish"), std::string::npos) << p;
  }
}

}  // namespace
