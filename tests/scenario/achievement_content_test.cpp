// The trophy list: the shipped one reads clean; each fault is refused with the file, the record
// and the key named.
#include <algorithm>

#include <gtest/gtest.h>

#include "scene/achievement_content.h"

using namespace cobbleton;

namespace {

// Loads the shipped trophy list and feeds small written lists to the parser, checking what comes
// back and what is noted in `problems`. A good list is read through the returned value; a bad one
// has to give a false result and at least one problem. The faults are rows of a table, each run as
// a test of its own, so a new fault needs only a new row.
TEST(TrophyContent, TheShippedListReadsCleanWithEveryKindOfTrophy) {
  std::vector<std::string> problems;
  const auto list = LoadAchievementContent(problems);
  ASSERT_TRUE(list) << (problems.empty() ? "" : problems.front());
  EXPECT_GE(list->size(), 20u);
  for (int k = 0; k < kAchievementKindCount; ++k)
    EXPECT_TRUE(std::any_of(list->begin(), list->end(), [k](const AchievementData& a) { return static_cast<int>(a.kind) == k; }))
        << AchievementKindName(static_cast<AchievementKind>(k));
}

TEST(TrophyContent, TheGoalIsWrittenInTheShortNotation) {
  std::vector<std::string> problems;
  const auto list = ParseAchievements(
      R"({"achievements":[{"id":"a","title":"A","description":"Earn {goal} gold","kind":"GoldEarned","goal":1000000,"colour":"#fff"}]})",
      problems);
  ASSERT_TRUE(list);
  // The {goal} mark in the description is replaced by the goal in short form, here 1000000 as 1m.
  EXPECT_EQ(list->front().Text(), "Earn 1m gold");
}

struct BadList {
  const char* name;
  const char* text;
  // Only a part of the message, so a row may stop early: UnknownKind names just the first of the
  // kinds allowed.
  const char* problem;
};


// Records are counted from 0, so DuplicateId expects its fault at achievements[1], the second use
// of "z". MoreRaritiesThanThereAre asks for 5, one more than the 4 that can be found.
const BadList kBad[] = {
    {"UnknownKind",
     R"({"achievements":[{"id":"x","kind":"Dancing","goal":3,"title":"T","description":"D","colour":"#fff"}]})",
     "achievements.json: achievements[0] \"x\".kind: \"Dancing\" is not one of BuildingsFinished"},
    {"MissingGoal", R"({"achievements":[{"id":"y","kind":"BoxesOpened","title":"T","description":"D","colour":"#fff"}]})",
     "achievements.json: achievements[0] \"y\".goal: missing"},
    {"GoalBelowOne",
     R"({"achievements":[{"id":"y","kind":"BoxesOpened","goal":0,"title":"T","description":"D","colour":"#fff"}]})",
     "achievements.json: achievements[0] \"y\".goal: must be at least 1"},
    {"DuplicateId",
     R"({"achievements":[{"id":"z","kind":"BoxesOpened","goal":1,"title":"T","description":"D","colour":"#fff"},
                         {"id":"z","kind":"BoxesOpened","goal":2,"title":"T","description":"D","colour":"#fff"}]})",
     "achievements.json: achievements[1] \"z\".id: \"z\" is used by an earlier achievement"},
    {"UnknownRarity",
     R"({"achievements":[{"id":"r","kind":"RarityFound","rarity":"Shiny","goal":1,"title":"T","description":"D","colour":"#fff"}]})",
     "achievements.json: achievements[0] \"r\".rarity: \"Shiny\" is not Common, Rare, Epic or Legendary"},
    {"MoreRaritiesThanThereAre",
     R"({"achievements":[{"id":"e","kind":"EveryRarityFound","goal":5,"title":"T","description":"D","colour":"#fff"}]})",
     "achievements.json: achievements[0] \"e\".goal: there are only 4 rarities to find"},
    {"NotAColour",
     R"({"achievements":[{"id":"c","kind":"BoxesOpened","goal":1,"title":"T","description":"D","colour":"gold"}]})",
     "achievements.json: achievements[0] \"c\".colour: \"gold\" is not an HTML colour"},
    {"NoList", R"({"trophies":[]})", "achievements.json: achievements"},
};

class TrophyContentFault : public ::testing::TestWithParam<BadList> {};

TEST_P(TrophyContentFault, IsRefusedNamingTheFileTheRecordAndTheKey) {
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseAchievements(GetParam().text, problems));
  // Must stop the test when the list is empty, as the next line reads its first entry.
  ASSERT_FALSE(problems.empty());
  // Only the first problem is looked at, so the row's fault has to be noted before any other.
  EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(Faults, TrophyContentFault, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadList>& info) { return std::string(info.param.name); });

}  // namespace
