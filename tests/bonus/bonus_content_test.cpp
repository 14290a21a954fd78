// The bonuses' content is checked at load, each problem naming its file, record and key.
#include <gtest/gtest.h>

#include "bonus/bonus_content.h"
#include "engine/files/files.h"

namespace {

using cobbleton::ParseBonusContent;

// A valid ghost file for the cases whose mistake lies in the bonuses, so that the ghosts add no
// second problem to the count.
const char* kGhosts = R"({"builders": [{"name": "Ghost", "id": 100, "temporaryBuilder": true}]})";

TEST(BonusContentTest, TheShippedContentLoads) {
  std::vector<std::string> problems;
  const auto content = cobbleton::LoadBonusContent(problems);
  // The message reads problems.front() only when the assertion fails, so it relies on a refused
  // load having reported at least one problem.
  ASSERT_TRUE(content.has_value()) << problems.front();
  EXPECT_TRUE(content->ghostBuilder.has_value());
  EXPECT_FALSE(content->unlocks.empty());
  EXPECT_FALSE(content->flyingRewards.empty());
}

struct BadCase {
  const char* name;
  const char* bonuses;
  const char* ghosts;
  const char* problem;  // the start of the one problem reported
};

class BadBonusContentTest : public ::testing::TestWithParam<BadCase> {};

// Both texts are parsed together, and exactly one problem must come back, so a mistake may not set
// off follow-up complaints about other keys.
TEST_P(BadBonusContentTest, IsRefusedWithFileRecordAndKey) {
  const BadCase c = GetParam();
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseBonusContent(c.bonuses, c.ghosts, problems).has_value());
  ASSERT_EQ(problems.size(), 1u);
  // rfind with position 0 can match only at the very start, which makes this a prefix test; the
  // wording after the key is free to change.
  EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
}


// Each case holds a single mistake. The FlyingDuration entry has no type, yet only its duration
// may be reported, so leaving the type out counts as no mistake. The names become test name
// suffixes and must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EachMistake, BadBonusContentTest,
    ::testing::Values(
        BadCase{"UnknownBonus", R"({"unlocks": [{"bonus": "Frenzy", "level": 1}], )" "\"flyingRewards\": {\"rewards\": []}}",
                kGhosts, "bonuses.json: unlocks[0].bonus"},
        BadCase{"LevelZero", R"({"unlocks": [{"bonus": "TapBooster", "level": 0}], "flyingRewards": {"rewards": []}})",
                kGhosts, "bonuses.json: unlocks[0].level"},
        BadCase{"FlyingKind", R"({"unlocks": [], "flyingRewards": {"rewards": [{"type": "Cake"}]}})", kGhosts,
                "bonuses.json: flyingRewards.rewards[0].type"},
        BadCase{"FlyingDuration", R"({"unlocks": [], "flyingRewards": {"rewards": [{"duration": -1}]}})", kGhosts,
                "bonuses.json: flyingRewards.rewards[0].duration"},
        BadCase{"NoFlying", R"({"unlocks": []})", kGhosts, "bonuses.json: flyingRewards"},
        BadCase{"GhostNotTemporary", R"({"unlocks": [], "flyingRewards": {"rewards": []}})",
                R"({"builders": [{"name": "Ghost", "id": 100}]})", "ghost_builders.json: template \"Ghost\": temporaryBuilder"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
