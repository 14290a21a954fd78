/*
 * Feeds builder templates to the parser as JSON text and checks both what it keeps and what it
 * says about the rest. A bad template is dropped with a message naming the template and the field,
 * while its good neighbours stay; text that is no builder list at all gives no list. The last test
 * loads the shipped templates, which must raise no problem and include a basic builder.
 */
#include <gtest/gtest.h>

#include "builders/builder_templates.h"

using cobbleton::ParseBuilderTemplates;

namespace {

// Wraps the given fields in a list with a single template named Digger. They follow a comma, so an
// empty string would make the JSON invalid.
std::string One(const std::string& fields) {
  return R"({"builders": [{"name": "Digger", )" + fields + "}]}";
}

struct RefusalCase {
  std::string text;
  std::string message;  // the whole line expected among the problems
};

// A speed or power of zero would leave a builder working for ever without finishing. A speed that
// falls with the level is refused too, even if it starts above zero, as it would reach zero at
// some level.
TEST(BuilderTemplates, RefusesTemplatesThatWouldStallTheWorkLoop) {
  const std::vector<RefusalCase> cases = {
      {One(R"("statBonuses": [{"type": "DigSpeed", "baseAmount": 0}])"),
       "builders.json: template \"Digger\": statBonuses[0].baseAmount: a speed (DigSpeed) must be above 0"},
      {One(R"("statBonuses": [{"type": "MoveSpeed", "baseAmount": 1}, {"type": "BuildSpeed", "baseAmount": -2}])"),
       "builders.json: template \"Digger\": statBonuses[1].baseAmount: a speed (BuildSpeed) must be above 0"},
      {One(R"("statBonuses": [{"type": "MoveSpeed", "baseAmount": 1, "amountPerLevel": -0.1}])"),
       "builders.json: template \"Digger\": statBonuses[0].amountPerLevel: a speed (MoveSpeed) must not fall with "
       "the level"},
      {One(R"("powerMultiplier": 0)"),
       "builders.json: template \"Digger\": powerMultiplier: must be above 0, or a stroke does no work"},
      {One(R"("powerMultiplier": "strong")"), "builders.json: template \"Digger\": powerMultiplier: not a number"},
      {One(R"("statBonuses": [{"type": "Luck"}])"),
       "builders.json: template \"Digger\": statBonuses[0].type: not one of DigSpeed, BuildSpeed, EarningBonus, "
       "MoveSpeed"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    auto list = ParseBuilderTemplates(c.text, "builders.json", problems);
    // The list is there but empty: the fault costs the template, not the whole file.
    ASSERT_TRUE(list.has_value()) << c.text;
    EXPECT_TRUE(list->empty()) << c.text;
    // Looks for the whole line anywhere among the problems, so further messages about the same
    // template don't matter.
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.message), problems.end())
        << c.text << "\nfirst problem: " << (problems.empty() ? "none" : problems.front());
  }
}

TEST(BuilderTemplates, EarningBonusMayBeAnyFiniteNumberAndGoodTemplatesStay) {
  std::vector<std::string> problems;
  auto list = ParseBuilderTemplates(
      R"({"builders": [{"name": "A", "statBonuses": [{"type": "EarningBonus", "baseAmount": 0}]},
                       {"name": "B", "statBonuses": [{"type": "DigSpeed", "baseAmount": 0}]},
                       {"name": "C", "id": 3, "temporaryBuilder": true, "powerMultiplier": 2}]})",
      "builders.json", problems);
  ASSERT_TRUE(list);
  // B is dropped for its dig speed of 0, so C moves up to index 1. A stays, as zero is only
  // refused for speeds.
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].data.name, "A");
  EXPECT_EQ((*list)[1].data.id, 3);
  EXPECT_TRUE((*list)[1].data.temporaryBuilder);
  EXPECT_EQ(problems.size(), 1u);
}

TEST(BuilderTemplates, NotABuilderListIsSaidSo) {
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseBuilderTemplates("[1, 2", "builders.json", problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "builders.json: not a builder list ({\"builders\": [...]})");
}

TEST(BuilderTemplates, ShippedContentLoadsWithABasicBuilder) {
  std::vector<std::string> problems;
  auto list = cobbleton::LoadBuilderTemplates(problems);
  ASSERT_TRUE(list);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  const auto* basic = cobbleton::BasicTemplate(*list);
  ASSERT_NE(basic, nullptr);
  EXPECT_FALSE(basic->data.temporaryBuilder);
  // The curve must end at 1, or a spawned builder would not finish growing at its full size.
  EXPECT_FLOAT_EQ(basic->data.spawnCurve.Evaluate(basic->data.spawnCurve.Duration()), 1);
}

}  // namespace
