// The calendar and the offline-earnings tuning as content/ gives them, and what their checks
// refuse.
#include "economy/away_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cobbleton;

namespace {

// Feeds JSON texts to the calendar and offline-earnings parsers and compares what comes back,
// after first loading the shipped files through LoadAwayContent. A parser's result tests false
// when the text is refused, and the reason is then the first entry of the caller's `problems`
// list. Calendar puts the record under test at index 0 and fills up to `days` records with
// well-formed 5-gem days, so a refusal can come from that one record or from the number of days.
// The two tables of refused texts compare the whole first message, so file, record and key must
// all be right.
std::string Calendar(const std::string& firstRecord, int days = 7) {
  std::string text = "{\"rewards\": [" + firstRecord;
  for (int i = 1; i < days; ++i)
    text += ", {\"type\": \"Gems\", \"amount\": 5, \"title\": \"5 Gems\", \"description\": \"d\", \"icon\": \"gem\"}";
  return text + "]}";
}

// The message after ASSERT_TRUE is evaluated just on failure, so problems.front() is not touched
// while the list is empty. The assertion also has to come before the lines below, which
// dereference the content.
TEST(AwayContentTest, TheShippedFilesLoadWithAnExclusiveCardInTheCalendar) {
  std::vector<std::string> problems;
  const auto content = LoadAwayContent(problems);
  ASSERT_TRUE(content) << problems.front();
  EXPECT_GE(content->rewards.size(), 7u);
  EXPECT_GT(content->idleTimeCap, 0);
  EXPECT_FALSE(content->notificationText.empty());
  int cards = 0;
  // rewards and cardBuilders run in parallel: the builder of the card on day i stands at the same
  // index i. A day of another type is not checked for a builder here.
  for (std::size_t i = 0; i < content->rewards.size(); ++i)
    if (content->rewards[i].type == DailyRewardType::ExclusiveCard) {
      ++cards;
      EXPECT_FALSE(content->cardBuilders[i].empty());
    }
  EXPECT_GE(cards, 1);
}

// The card record gives no amount and still passes, since a card is described by its builder.
// Reading amount 5 from index 1 shows that the filler days after it were parsed too.
TEST(AwayContentTest, ReadsEveryTypeAndTheCardsBuilder) {
  std::vector<std::string> problems;
  const auto content = ParseDailyRewards(
      Calendar("{\"type\": \"ExclusiveCard\", \"builder\": \"Starlight\", \"title\": \"S\", \"description\": \"d\", "
               "\"icon\": \"round\"}"),
      problems);
  ASSERT_TRUE(content) << problems.front();
  EXPECT_EQ(content->rewards[0].type, DailyRewardType::ExclusiveCard);
  EXPECT_EQ(content->cardBuilders[0], "Starlight");
  EXPECT_EQ(content->rewards[1].amount, 5);
  // Turns each type into its name and back. The cast relies on the enum values running from 0 to
  // kTypeCount - 1 without a gap, so a type added without a name of its own fails here.
  for (int i = 0; i < DailyRewardManager::kTypeCount; ++i) {
    const auto type = static_cast<DailyRewardType>(i);
    EXPECT_EQ(DailyRewardTypeFromName(DailyRewardTypeName(type)), type);
  }
}

// `name` becomes part of the test's name, so it must be unique in the table and made of letters
// and digits. `text` is a std::string because Calendar builds most of the texts at run time.
struct BadCase {
  const char* name;
  std::string text;
  const char* problem;
};

class BadCalendar : public ::testing::TestWithParam<BadCase> {};

// Equality with the first problem pins the order of the checks as well as the wording: a second
// complaint may follow, but it must not come first.
TEST_P(BadCalendar, IsRefusedNamingFileRecordAndKey) {
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseDailyRewards(GetParam().text, problems));
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), GetParam().problem);
}

// The day-count cases use a sound first record, so 6 and 9 days fail on the count alone, one step
// outside the accepted 7 to 8. The lowest amount depends on the type: Gems needs at least 1, while
// Chest accepts 0 and is first refused at -1.
INSTANTIATE_TEST_SUITE_P(
    Files, BadCalendar,
    ::testing::Values(
        BadCase{"NotJson", "{", "daily_rewards.json: is not a JSON object"},
        BadCase{"NoList", "{\"days\": []}", "daily_rewards.json: rewards: needs a list"},
        BadCase{"TooFewDays", Calendar("{\"type\": \"Gems\", \"amount\": 1, \"title\": \"t\", \"description\": \"d\", \"icon\": \"gem\"}", 6),
                "daily_rewards.json: rewards: needs 7 to 8 days"},
        BadCase{"TooManyDays", Calendar("{\"type\": \"Gems\", \"amount\": 1, \"title\": \"t\", \"description\": \"d\", \"icon\": \"gem\"}", 9),
                "daily_rewards.json: rewards: needs 7 to 8 days"},
        BadCase{"UnknownType", Calendar("{\"type\": \"Gold\", \"amount\": 1, \"title\": \"t\", \"description\": \"d\", \"icon\": \"gem\"}"),
                "daily_rewards.json: rewards[0].type: \"Gold\" is not a reward type"},
        BadCase{"NoAmount", Calendar("{\"type\": \"Gems\", \"title\": \"t\", \"description\": \"d\", \"icon\": \"gem\"}"),
                "daily_rewards.json: rewards[0].amount: must be a whole number above 0"},
        BadCase{"NegativeChest", Calendar("{\"type\": \"Chest\", \"amount\": -1, \"title\": \"t\", \"description\": \"d\", \"icon\": \"gem\"}"),
                "daily_rewards.json: rewards[0].amount: must be a whole number from 0"},
        BadCase{"NoTitle", Calendar("{\"type\": \"Gems\", \"amount\": 1, \"description\": \"d\", \"icon\": \"gem\"}"),
                "daily_rewards.json: rewards[0].title: needs a text"},
        BadCase{"CardWithoutBuilder", Calendar("{\"type\": \"ExclusiveCard\", \"title\": \"t\", \"description\": \"d\", \"icon\": \"gem\"}"),
                "daily_rewards.json: rewards[0].builder: needs a text"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

struct BadTuning {
  const char* name;
  const char* text;
  const char* problem;
};

class BadOfflineTuning : public ::testing::TestWithParam<BadTuning> {};

// Works like the calendar's table, with the same rule that the expected text is the complete first
// message.
TEST_P(BadOfflineTuning, IsRefused) {
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseOfflineEarnings(GetParam().text, problems));
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), GetParam().problem);
}

// A cap of 0 is the nearest value outside the range, which starts above 0 and ends at a year. The
// title file must be a plain name inside content/, so a path that climbs out with ".." is refused
// by its form.
INSTANTIATE_TEST_SUITE_P(
    Files, BadOfflineTuning,
    ::testing::Values(
        BadTuning{"ZeroCap", R"({"idleTimeCap": 0, "notificationTitles": "t.txt"})",
                  "offline_earnings.json: idleTimeCap: must be a number of seconds above 0, at most a year"},
        BadTuning{"NoTitles", R"({"idleTimeCap": 60})", "offline_earnings.json.notificationTitles: needs a text"},
        BadTuning{"TitlesElsewhere", R"({"idleTimeCap": 60, "notificationTitles": "../secret.txt"})",
                  "offline_earnings.json: notificationTitles: must name a file in content/ itself"}),
    [](const ::testing::TestParamInfo<BadTuning>& info) { return std::string(info.param.name); });

// The text has three lines, two of them holding just a carriage return. They must count as blank,
// or a file with Windows line ends would pass with an invisible title. The second call shows that
// the same line end after real words does no harm.
TEST(AwayContentTest, AnAssetOfBlankLinesHasNoTitle) {
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckNotificationTitles("\r\n\n\r\n", "titles.txt", problems));
  EXPECT_EQ(problems, std::vector<std::string>{"titles.txt: needs at least one title line"});
  problems.clear();
  EXPECT_TRUE(CheckNotificationTitles("Come back!\r\n", "titles.txt", problems));
}

}  // namespace
