// The guides' content files are checked at load, each problem naming its file, record and key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/guide_content.h"

namespace cobbleton {
namespace {

// The message calls front() on the problem list, which is fine when the list is empty: the
// streamed part is evaluated only if the expectation fails.
TEST(GuideContent, TheShippedFilesLoadWithoutProblems) {
  std::vector<std::string> problems;
  const GuideContent content = LoadGuideContent(problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GE(content.pages.size(), 1u);
  // An ASSERT, because the next lines index the first two steps. Their order is checked too: the
  // upgrade comes before the slots.
  ASSERT_GE(content.steps.size(), 2u);
  EXPECT_EQ(content.steps[0].stage, TutorialStage::Upgrade);
  EXPECT_EQ(content.steps[1].stage, TutorialStage::Slots);
}

// One faulty content text and the exact message it must produce. The flag picks the parser, and
// with it the file name the message starts with.
struct BadContent {
  const char* name;
  bool tutorial;  // else introduction
  const char* text;
  const char* problem;
};

class GuideContentProblems : public ::testing::TestWithParam<BadContent> {};

// The parsed result is discarded, as only the report matters. Exactly one problem is required,
// which also guards the index below, so a row must hold a single fault and be valid otherwise.
TEST_P(GuideContentProblems, AreReportedWithFileRecordAndKey) {
  std::vector<std::string> problems;
  if (GetParam().tutorial) {
    (void)ParseTutorialSteps(GetParam().text, problems);
  } else {
    (void)ParseIntroductionPages(GetParam().text, problems);
  }
  ASSERT_EQ(problems.size(), 1u) << problems.size() << " problems";
  EXPECT_EQ(problems[0], GetParam().problem);
}

// Each name becomes part of a test's name, so it must be unique and made of letters and digits.
// Messages narrow down as far as they can: text that is not JSON names just the file, a bad entry
// its index and key. In NextStepOutsideTheList there is one step, so index 0 is the only valid
// one, nextStep 1 is refused and the range reads 0 to 0.
INSTANTIATE_TEST_SUITE_P(
    Files, GuideContentProblems,
    ::testing::Values(
        BadContent{"NoPages", false, R"({"pages": []})", "introduction.json: pages: needs at least one entry"},
        BadContent{"PageWithoutAnAnswer", false, R"({"pages": [{"description": "Hi", "optionOne": "Yes"}]})",
                   "introduction.json: pages[0]: optionTwo: missing"},
        BadContent{"NotJson", false, "{", "introduction.json: is not a JSON object"},
        BadContent{"UnknownStage", true, R"({"steps": [{"stage": "Dance", "instructions": "Tap", "marker": "OverSlotBar"}]})",
                   "tutorial.json: steps[0]: stage: \"Dance\" is neither Upgrade nor Slots"},
        BadContent{"UnknownMarker", true, R"({"steps": [{"stage": "Slots", "instructions": "Tap", "marker": "Moon"}]})",
                   "tutorial.json: steps[0]: marker: \"Moon\" is no layout marker of the tutorial"},
        BadContent{"UnknownObject", true, R"({"steps": [{"stage": "Upgrade", "instructions": "Tap", "marker": "OverUpgradeBar", "objects": ["Ghost"]}]})",
                   "tutorial.json: steps[0]: objects: \"Ghost\" is no object the tutorial knows"},
        BadContent{"NextStepOutsideTheList", true, R"({"steps": [{"stage": "Upgrade", "instructions": "Tap", "marker": "OverUpgradeBar", "nextStep": 1}]})",
                   "tutorial.json: steps[0]: nextStep: needs -1 (none) or the index of a step (0 to 0)"},
        BadContent{"TriggerNotABool", true,
                   R"({"steps": [{"stage": "Upgrade", "instructions": "Tap", "marker": "OverUpgradeBar", "waitForNextStepTrigger": "yes"}]})",
                   "tutorial.json: steps[0]: waitForNextStepTrigger: needs true or false"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cobbleton
