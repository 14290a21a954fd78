// The calendar's exclusive cards checked against the roster when the game's content loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/away_interface.h"
#include "scene/game_scene.h"

using namespace cobbleton;

namespace {

TEST(AwayContentCheckTest, TheShippedCalendarsCardIsAnExclusiveBuildersId) {
  std::vector<std::string> problems;
  const auto content = LoadGameContent(problems);
  // The message is evaluated only when the assertion fails, and it counts on a failed load having
  // reported at least one problem.
  ASSERT_TRUE(content) << problems.front();
  // Without this flag a calendar holding no exclusive card would pass with nothing checked.
  bool found = false;
  for (const DailyReward& r : content->away.rewards) {
    if (r.type != DailyRewardType::ExclusiveCard) continue;
    found = true;
    // For a card, amount is an index into the roster's builders. Both bounds are asserted, not
    // merely expected, because the next line indexes with it.
    ASSERT_GE(r.amount, 0);
    ASSERT_LT(r.amount, static_cast<int>(content->roster.builders.size()));
    EXPECT_TRUE(content->roster.builders[static_cast<std::size_t>(r.amount)].exclusive);
  }
  EXPECT_TRUE(found);
}

TEST(AwayContentCheckTest, ACardOfABuilderThatIsNotExclusiveIsAProblem) {
  std::vector<std::string> problems;
  auto content = LoadGameContent(problems);
  ASSERT_TRUE(content);
  AwayContent away = content->away;
  away.rewards[0].type = DailyRewardType::ExclusiveCard;
  away.cardBuilders[0] = "Digby";  // in the roster, but drawn from boxes
  away.rewards[1].type = DailyRewardType::ExclusiveCard;
  away.cardBuilders[1] = "Nobody";
  // The edited copy is resolved into the same list that the load used, so the exact comparison
  // also demands that the shipped content reported nothing.
  ResolveExclusiveCards(away, content->roster, problems);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "daily_rewards.json: rewards[0].builder: \"Digby\" is not an exclusive builder of builders.json",
                          "daily_rewards.json: rewards[1].builder: \"Nobody\" is not an exclusive builder of builders.json"}));
}

}  // namespace
