// Reward templates from content/rewards.json: their prompt texts, flags and curves, and what is
// wrong with a bad one, by file, record and key.
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "site/block_lookup.h"
#include "site/reward_object.h"

namespace {

// Loads block and reward tables from text and checks what reaches a reward, or which problems are
// listed. This one valid base block serves both tests, so a problem can come only from the rewards
// text beside it.
const char* kBlocks = R"({"blocks": [{"name": "base", "type": "Base", "mesh": "cube", "colour": "#FFFFFF"}]})";

TEST(RewardTemplateTest, TheTemplateGivesItsRewardsTheirTextsFlagsAndCurves) {
  std::vector<std::string> problems;
  const auto lookup = cobbleton::LoadBlockLookup(kBlocks, R"({"rewards": [{"name": "bomb", "rewardType": "Bomb",
      "colour": "#222222", "description": "Boom", "actionVerb": "Light", "removeAfterClaim": false,
      "spawnAnimation": {"keys": [[0, 0], [2, 1]]}}]})", problems);
  ASSERT_TRUE(lookup) << problems.front();
  engine::Runtime runtime(1);
  // The values are read from an instance, so they must survive the copy from template to scene
  // object.
  engine::SceneObject& o = runtime.GetScene().Instantiate(lookup->GetRewardForID(0)->tmpl, nullptr);
  const auto* r = o.GetComponent<cobbleton::RewardObject>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->description, "Boom");
  EXPECT_EQ(r->actionVerb, "Light");
  EXPECT_FALSE(r->removeAfterClaim);
  // The last key sits at time 2, which sets the duration.
  EXPECT_FLOAT_EQ(r->spawnAnimation.Duration(), 2);
}

TEST(RewardTemplateTest, ABadCurveOrFlagIsNamedByRecordAndKey) {
  std::vector<std::string> problems;
  const auto lookup = cobbleton::LoadBlockLookup(kBlocks, R"({"rewards": [{"name": "star", "rewardType": "XP",
      "colour": "#FFFF00", "idleAnimation": {"keys": "often"}, "removeAfterClaim": "yes"}]})", problems);
  EXPECT_FALSE(lookup);
  // Loading goes on after the first fault, and the flag is reported before the curve although the
  // text has them the other way round.
  ASSERT_EQ(problems.size(), 2u);
  // `rfind` from position 0 is a prefix test, leaving the rest of the wording free.
  EXPECT_EQ(problems[0].rfind("rewards.json: rewards[0].removeAfterClaim", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("rewards.json: rewards[0].idleAnimation", 0), 0u) << problems[1];
}

}  // namespace
