/*
 * Runs the economy loader on the shipped content and on hand-written JSON, checking what is read
 * and how bad input is reported. A parser appends its complaints to a list the caller passes in
 * and returns something that tests false when it refuses the text. Bad upgrade texts are made by
 * changing one piece of a good one, while level texts are written out whole. Expected complaints
 * are looked up as substrings of the joined list, so extra complaints do not fail a case.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "economy/economy_content.h"

using namespace cobbleton;

namespace {

// Ends each problem with a newline, so an expected text cannot match across two neighbouring
// problems. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += p + "\n";
  return out;
}

TEST(EconomyContentTest, TheShippedTuningLoadsWithALongLevelTableOfMixedRewards) {
  std::vector<std::string> problems;
  const auto content = LoadEconomyContent(problems);
  ASSERT_TRUE(content) << Joined(problems);
  // Asserted rather than expected, because the loop below indexes the list. A new upgrade type
  // needs this 3 raised too, as the loop runs to kUpgradeTypeCount.
  ASSERT_EQ(content->upgrades.size(), 3u);
  // Position matters as well as presence: entry i must hold the type whose enum value is i.
  for (int i = 0; i < kUpgradeTypeCount; ++i) EXPECT_EQ(content->upgrades[i].Type, static_cast<UpgradeType>(i));
  EXPECT_GE(content->levels.levels.size(), 30u);
  std::set<LevelUpRewardType> kinds;
  for (const Level& level : content->levels.levels)
    for (const LevelUpReward& reward : level.Rewards) kinds.insert(reward.Type);
  // The set drops repeats, so 3 means that every kind of reward the level parser names (NewSlot,
  // BuilderBox, Gems) turns up somewhere in the table.
  EXPECT_EQ(kinds.size(), 3u);
}

// The cases below search this text literally, spacing and commas included. Differing values tell
// the rows apart: "basePrice": 150 can only be found in row 1.
const char* kGoodUpgrades = R"({"upgrades": [
  {"type": "DigPower", "title": "Dig", "effect": "{amount}", "basePrice": 100, "priceScaling": 0.5, "baseAmount": 2, "increaseAmount": 0.5},
  {"type": "EarningMultiplier", "title": "Gold", "effect": "x{amount}", "basePrice": 150, "priceScaling": 0.5, "baseAmount": 1, "increaseAmount": 0.2},
  {"type": "UnlockSlot", "title": "Slots", "effect": "{amount}", "basePrice": 250, "priceScaling": 1, "baseAmount": 1, "increaseAmount": 1, "maxLevel": 1}
]})";

// `kGoodUpgrades` with one text replaced.
std::string Upgrades(const std::string& from, const std::string& to) {
  std::string text = kGoodUpgrades;
  const std::size_t at = text.find(from);
  // A search text that has gone stale fails here instead of quietly testing the good text. ASSERT
  // cannot be used in a function that returns a value, hence the guard on the next line, without
  // which replace would throw at npos.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(EconomyContentTest, UpgradeProblemsNameTheFileTheRecordAndTheKey) {
  // Paths count records from 0. The last case closes the object after two records and starts a
  // second one behind it, so the text as a whole is no longer one JSON object.
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"[1, 2]", "upgrades.json: is not a JSON object"},
      {Upgrades("\"basePrice\": 150", "\"basePrice\": 0"), "upgrades.json: upgrades[1].basePrice: must be above 0"},
      {Upgrades("\"basePrice\": 100, ", ""), "upgrades.json: upgrades[0].basePrice: missing"},
      {Upgrades("\"type\": \"DigPower\"", "\"type\": \"Speed\""), "upgrades[0].type: \"Speed\" is not DigPower"},
      {Upgrades("\"type\": \"DigPower\"", "\"type\": \"UnlockSlot\""),
       "upgrades[0].type: \"UnlockSlot\" stands where DigPower belongs"},
      {Upgrades("\"baseAmount\": 2", "\"baseAmount\": 0"), "upgrades[0].baseAmount: must be above 0"},
      {Upgrades("\"increaseAmount\": 1,", "\"increaseAmount\": 2,"), "upgrades[2].increaseAmount: a purchase unlocks one slot"},
      {Upgrades("\"maxLevel\": 1", "\"maxLevel\": -1"), "upgrades[2].maxLevel: must be a whole number from 0"},
      {Upgrades("\"priceScaling\": 1,", "\"priceScaling\": -1,"), "upgrades[2].priceScaling: must not be negative"},
      {Upgrades("\"title\": \"Gold\"", "\"title\": 5"), "upgrades[1].title: is not a text"},
      {Upgrades(",\n  {\"type\": \"UnlockSlot\"", "]}\n{\"x\": ["), "upgrades.json: is not a JSON object"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseUpgrades(c.text, problems)) << c.problem;
    EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
  }
  std::vector<std::string> problems;
  // A single DigPower record, to reach the complaint about the number of records rather than about
  // a key.
  const auto two = ParseUpgrades(R"({"upgrades": [
    {"type": "DigPower", "title": "Dig", "effect": "", "basePrice": 1, "priceScaling": 0, "baseAmount": 1, "increaseAmount": 0}]})",
                                 problems);
  EXPECT_FALSE(two);
  EXPECT_NE(Joined(problems).find("upgrades.json: upgrades: has 1 records; needs exactly one for each"), std::string::npos)
      << Joined(problems);
}

TEST(EconomyContentTest, LevelProblemsNameTheFileTheRowAndTheKey) {
  // Apart from the rows about requiredXP or the list itself, the cases carry a requiredXP of 5, so
  // the complaint looked for comes from the key under test.
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"levels": []})", "levels.json: levels: needs at least one level"},
      {R"({"levels": [{"requiredXP": 0}]})", "levels.json: levels[0].requiredXP: must be above 0"},
      {R"({"levels": [{"requiredXP": 5}, {}]})", "levels.json: levels[1].requiredXP: missing"},
      {R"({"levels": [{"requiredXP": 5, "rewards": [{"type": "Gold", "amount": 3}]}]})",
       "levels.json: levels[0].rewards[0].type: \"Gold\" is not NewSlot, BuilderBox or Gems"},
      {R"({"levels": [{"requiredXP": 5, "rewards": [{"type": "Gems", "amount": -3}]}]})",
       "levels[0].rewards[0].amount: gems must be above 0"},
      {R"({"levels": [{"requiredXP": 5, "rewards": [{"type": "BuilderBox", "amount": 1.5}]}]})",
       "levels[0].rewards[0].amount: must be a whole number"},
      {R"({"levels": [{"requiredXP": 5, "messages": ["a", 3]}]})", "levels[0].messages[1]: is not a text"},
      {R"({"postmaxScaling": -5, "levels": [{"requiredXP": 5}]})", "levels.json: postmaxScaling: must be a whole number"},
      {R"({"levels": {}})", "levels.json: levels: needs a list"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseLevels(c.text, problems)) << c.problem;
    EXPECT_NE(Joined(problems).find(c.problem), std::string::npos) << Joined(problems);
  }
  std::vector<std::string> problems;
  // The NewSlot reward has no amount and is still accepted, whereas the box gives its kind as a
  // whole number.
  const auto table = ParseLevels(
      R"({"postmaxScaling": 250, "levels": [{"requiredXP": 40, "rewards": [{"type": "NewSlot"}, {"type": "BuilderBox", "amount": 1}], "messages": ["Hi"]}]})",
      problems);
  ASSERT_TRUE(table) << Joined(problems);
  EXPECT_EQ(table->postmaxScaling, 250);
  ASSERT_EQ(table->levels[0].Rewards.size(), 2u);
  EXPECT_EQ(table->levels[0].Rewards[1].Type, LevelUpRewardType::BuilderBox);
  EXPECT_EQ(table->levels[0].Rewards[1].Amount, 1);
  EXPECT_EQ(table->levels[0].CustomRewardMessages, std::vector<std::string>{"Hi"});
}

}  // namespace
