/*
 * Drives a TutorialManager in a test scene and checks which step is current, what the panel and
 * the pointer objects show, and which finish actions have run. A test hands Make a list of step
 * plans, starts the tutorial by raising a stage or loading saved text, moves it on and reads the
 * result through small helpers. The finish actions write step indices into one shared list, so
 * both their order and their number can be compared. Make has to run first in a test, because the
 * helpers follow the pointer it sets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/managers_fixture.h"
#include "engine/scene/scene_object.h"
#include "frame/save_data.h"
#include "ui/audio_manager.h"
#include "ui/introduction.h"
#include "ui/tutorial_manager.h"

namespace cobbleton {
namespace {

// The parts of a step that differ between tests. {} is an Upgrade step with no link that does not
// wait; {TutorialStage::Upgrade, 2, true} links to step 2 and holds until it is triggered.
struct StepPlan {
  TutorialStage stage = TutorialStage::Upgrade;
  // -1 names no successor, so what follows on completion comes from the queued steps, if there are
  // some.
  int next = -1;
  bool waits = false;
};

class TutorialTest : public testing_support::ManagersTest {
 protected:
  // A manager with the given steps, a panel and a marker per step (each at its own place), an
  // object per step and a record of the finish actions run.
  TutorialManager& Make(const std::vector<StepPlan>& plans) {
    // The manager sits on an object of its own, outside the canvas, so hiding the panel cannot
    // deactivate the manager with it.
    tutorial = &scene().CreateObject("Tutorial").AddComponent<TutorialManager>();
    engine::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& panel = canvas.CreateChild("Panel");
    tutorial->instructionRect = engine::Ref<engine::UiRect>(&panel.AddComponent<engine::UiRect>());
    tutorial->instructionDisplay = engine::Ref<engine::Label>(&panel.AddComponent<engine::Label>());
    // Panel and pointers start hidden, so a later "shown" check proves that the manager turned
    // them on.
    panel.SetActive(false);
    for (std::size_t i = 0; i < plans.size(); ++i) {
      TutorialManager::TutorialStep& step = tutorial->tutorialSteps.emplace_back();
      step.Stage = plans[i].stage;
      step.NextStep = plans[i].next;
      step.WaitForNextStepTrigger = plans[i].waits;
      step.Instructions = "step " + std::to_string(i);
      auto& marker = canvas.CreateChild("Marker" + std::to_string(i)).AddComponent<engine::UiRect>();
      // Each marker gets its own numbers, so copying the wrong one is noticed: marker 1 has
      // anchors at x 0.1, position 10 and height 81, marker 2 has 0.2, 20 and 82.
      marker.anchorMin = {0.1f * static_cast<float>(i), 0};
      marker.anchorMax = {0.1f * static_cast<float>(i), 0.5f};
      marker.pivot = {0, 1};
      marker.anchoredPosition = {10.0f * static_cast<float>(i), 200};
      marker.sizeDelta = {300, 80 + static_cast<float>(i)};
      step.InstructionPosition = engine::Ref<engine::UiRect>(&marker);
      engine::SceneObject& object = canvas.CreateChild("Pointer" + std::to_string(i));
      object.SetActive(false);
      step.TutorialObjects.emplace_back(&object);
      // The index is captured by value, so each listener keeps its own: finishing step 2 appends
      // 2, whatever the loop did afterwards.
      step.FinishActions.AddSceneListener([this, i] { finished.push_back(static_cast<int>(i)); });
    }
    return *tutorial;
  }
  [[nodiscard]] bool PanelShown() const { return tutorial->instructionRect->Owner().ActiveSelf(); }
  [[nodiscard]] std::string PanelText() const { return tutorial->instructionDisplay->text; }
  [[nodiscard]] bool ObjectShown(int i) const {
    return tutorial->tutorialSteps[static_cast<std::size_t>(i)].TutorialObjects[0]->ActiveSelf();
  }
  // Each call saves into a new table, so nothing from an earlier save can show up in the text that
  // is read back.
  std::string Saved() {
    SaveTable table;
    tutorial->Save(SaveDataWrapper(table));
    return LoadDataWrapper(table).LoadData<std::string>("tutorialInfo", "");
  }
  // Puts text under the same key that Saved reads, so a test can load entries that a save would
  // not write.
  void LoadText(const std::string& text) {
    SaveTable table;
    table.Set("tutorialInfo", text);
    tutorial->Load(LoadDataWrapper(table));
  }

  TutorialManager* tutorial = nullptr;
  std::vector<int> finished;
};

// Both steps belong to the raised stage: the first becomes current and the second waits in the
// queue.
TEST_F(TutorialTest, RaisingAStageShowsItsFirstStepAndQueuesTheNextOnce) {
  Make({{TutorialStage::Upgrade}, {TutorialStage::Upgrade}});
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  EXPECT_EQ(tutorial->CurrentStepIndex(), 0);
  EXPECT_TRUE(tutorial->IsTutorialActive());
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(PanelText(), "step 0");
  EXPECT_TRUE(ObjectShown(0));
  EXPECT_EQ(tutorial->BufferedSteps(), std::deque<int>{1});

  // Raising the stage again while step 0 is up must leave the queue at {1}, not {1, 1}, and must
  // not queue the step being shown.
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  EXPECT_EQ(tutorial->BufferedSteps(), std::deque<int>{1});

  // Step 0 has no link, so completing it takes step 1 out of the queue and leaves the queue empty.
  tutorial->CompleteTutorialStep();
  EXPECT_EQ(tutorial->CurrentStepIndex(), 1);
  EXPECT_FALSE(ObjectShown(0));
  EXPECT_TRUE(ObjectShown(1));
  EXPECT_EQ(PanelText(), "step 1");
  EXPECT_TRUE(tutorial->BufferedSteps().empty());
  EXPECT_EQ(finished, std::vector<int>{0});
}

// Only step 1 has the Slots stage, so raising that stage picks it. Its marker has non-zero anchors
// and position, which marker 0 lacks, so the comparison has something to tell apart.
TEST_F(TutorialTest, ThePanelCopiesTheLayoutOfItsStepsMarker) {
  Make({{TutorialStage::Upgrade}, {TutorialStage::Slots}});
  tutorial->SetTutorialStage(TutorialStage::Slots);
  const engine::UiRect& panel = *tutorial->instructionRect;
  const engine::UiRect& marker = *tutorial->tutorialSteps[1].InstructionPosition;
  EXPECT_EQ(panel.pivot, marker.pivot);
  EXPECT_EQ(panel.anchorMin, marker.anchorMin);
  EXPECT_EQ(panel.anchorMax, marker.anchorMax);
  EXPECT_EQ(panel.anchoredPosition, marker.anchoredPosition);
  EXPECT_EQ(panel.sizeDelta, marker.sizeDelta);
}

// For a waiting step, completing and moving on are two separate acts. Completing marks it and runs
// its finish actions, but index, panel and pointer stay. The trigger then follows the link from 0
// to 2, passing over step 1.
TEST_F(TutorialTest, AStepThatWaitsForItsTriggerStaysShownUntilTriggered) {
  Make({{TutorialStage::Upgrade, 2, true}, {TutorialStage::Slots}, {TutorialStage::Slots}});
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  tutorial->CompleteTutorialStep();
  EXPECT_TRUE(tutorial->tutorialSteps[0].Completed);
  EXPECT_EQ(finished, std::vector<int>{0});
  EXPECT_EQ(tutorial->CurrentStepIndex(), 0);
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(ObjectShown(0));

  tutorial->TriggerNextStep();
  EXPECT_EQ(tutorial->CurrentStepIndex(), 2);
  EXPECT_EQ(PanelText(), "step 2");
  EXPECT_TRUE(ObjectShown(0)) << "the trigger leaves the old step's objects as they are";
}

TEST_F(TutorialTest, TriggerWithoutACurrentStepDoesNothing) {
  Make({{TutorialStage::Upgrade}});
  tutorial->TriggerNextStep();
  EXPECT_EQ(tutorial->CurrentStepIndex(), -1);
  EXPECT_FALSE(PanelShown());
}

// Raising Upgrade meets steps 1 and 2, both completed already, so their links are followed
// instead. A link to 0 leads nowhere, while the link to 4 is taken although step 4 belongs to
// another stage.
TEST_F(TutorialTest, ACompletedStepLeadsOnAlongItsLinkButNeverBackToStepZero) {
  Make({{TutorialStage::Slots}, {TutorialStage::Upgrade, 0}, {TutorialStage::Upgrade, 4}, {TutorialStage::Slots},
        {TutorialStage::Slots}});
  tutorial->tutorialSteps[1].Completed = true;
  tutorial->tutorialSteps[2].Completed = true;
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  EXPECT_EQ(tutorial->CurrentStepIndex(), 4) << "step 1 stops at its link to 0; step 2 goes on to 4";
  EXPECT_TRUE(tutorial->BufferedSteps().empty());
}

TEST_F(TutorialTest, CompletingAStepOutsideTheListClearsTheCurrentStepAndHidesThePanel) {
  Make({{TutorialStage::Upgrade, 1}});
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  // Makes sure the panel was up first; otherwise the hidden panel at the end would prove nothing.
  ASSERT_TRUE(PanelShown());
  tutorial->CompleteTutorialStep();  // its next step, 1, is the list's length
  EXPECT_EQ(tutorial->CurrentStepIndex(), -1);
  EXPECT_FALSE(tutorial->IsTutorialActive());
  EXPECT_FALSE(PanelShown());
}

TEST_F(TutorialTest, CompletingAGivenStepMovesOnAndRunsItsFinishActions) {
  Make({{TutorialStage::Upgrade, 1}, {TutorialStage::Slots}});
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  // Naming the current step's index does what the plain call does: its actions run and its link is
  // followed, here to step 1, although the Slots stage was not raised.
  tutorial->CompleteTutorialStep(0);
  EXPECT_EQ(tutorial->CurrentStepIndex(), 1);
  EXPECT_TRUE(tutorial->IsTutorialActive());
  EXPECT_EQ(finished, std::vector<int>{0});
  tutorial->CompleteTutorialStep(7);  // no such step: logged, nothing changes
  EXPECT_EQ(tutorial->CurrentStepIndex(), 1);
}

// Hiding touches the panel alone, not the current step or its pointer, so Show can fill in the
// same text and marker size again.
TEST_F(TutorialTest, HideKeepsTheStepAndShowBringsThePanelBackAsItWas) {
  Make({{TutorialStage::Upgrade}});
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  tutorial->Hide();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(tutorial->CurrentStepIndex(), 0);
  EXPECT_TRUE(ObjectShown(0));
  tutorial->Show();
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(PanelText(), "step 0");
  EXPECT_EQ(tutorial->instructionRect->sizeDelta, tutorial->tutorialSteps[0].InstructionPosition->sizeDelta);
}

TEST_F(TutorialTest, BillyGreetsAStepOnlyOnceTheIntroductionIsDone) {
  Make({{TutorialStage::Upgrade}, {TutorialStage::Slots}});
  auto& intro = scene().CreateObject("Introduction").AddComponent<IntroductionBehaviour>();
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  EXPECT_EQ(Played("Billy"), 0) << "the introduction has not finished";
  intro.Finish();
  // Step 0 has no link and nothing is queued, so this leaves no current step and the next stage
  // can show step 1. The single greeting therefore belongs to step 1; step 0 gets none afterwards.
  tutorial->CompleteTutorialStep();
  tutorial->SetTutorialStage(TutorialStage::Slots);
  EXPECT_EQ(Played("Billy"), 1);
}

// The saved text is a first part, a colon, and the indices of the completed steps in rising order,
// joined by commas. With nothing completed the list after the colon is empty.
TEST_F(TutorialTest, SavesTheCompletedStepsAndLoadsThemBackWithTheirFinishActions) {
  Make({{}, {}, {}, {}, {}, {}});
  EXPECT_EQ(Saved(), "-1:");
  // Setting the flags directly runs no finish actions, so whatever is in the record after loading
  // was put there by the load.
  for (int i : {0, 2, 5}) tutorial->tutorialSteps[static_cast<std::size_t>(i)].Completed = true;
  EXPECT_EQ(Saved(), "-1:0,2,5");

  for (auto& step : tutorial->tutorialSteps) step.Completed = false;  // as a new start has them
  LoadText("-1:0,2,5");
  EXPECT_EQ(finished, (std::vector<int>{0, 2, 5}));
  // Loading marks steps as completed and runs their actions, but shows no step.
  EXPECT_EQ(tutorial->CurrentStepIndex(), -1);
  EXPECT_FALSE(tutorial->IsTutorialActive());
  EXPECT_EQ(Saved(), "-1:0,2,5");
}

// A text to load and the steps that should still come through, told by the finish actions that
// run.
struct MalformedCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* text;
  std::vector<int> completed;
};

class MalformedTutorialInfo : public TutorialTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTutorialInfo, IsRefusedOrSkippedEntryByEntryAndLogged) {
  Make({{}, {}, {}});
  LoadText(GetParam().text);
  EXPECT_EQ(finished, GetParam().completed);
  EXPECT_EQ(tutorial->CurrentStepIndex(), -1);
}

// With three steps the valid indices are 0 to 2, so "-1:1,3,-2" keeps 1 and drops 3 and -2.
// Without a colon the whole text is refused, but an unreadable first part, as in "y:2", does not
// cost the list behind it.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedTutorialInfo,
    ::testing::Values(MalformedCase{"NoColon", "0,1", {}}, MalformedCase{"NotANumber", "-1:0,x,2", {0, 2}},
                      MalformedCase{"OutsideTheList", "-1:1,3,-2", {1}}, MalformedCase{"EmptyEntries", "-1:,1,,", {1}},
                      MalformedCase{"BadFirstPart", "y:2", {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Completed steps whose links loop (1 -> 2 -> 1) are a content mistake; the walk through them
// must still end.
TEST_F(TutorialTest, ALoopOfCompletedStepsEndsTheWalkInsteadOfSpinning) {
  // Step 0 is of another stage, so the walk can only enter at step 1. Both steps in the loop are
  // completed, so there is none to show and the index stays -1.
  Make({{TutorialStage::Slots}, {TutorialStage::Upgrade, 2}, {TutorialStage::Slots, 1}});
  tutorial->tutorialSteps[1].Completed = true;
  tutorial->tutorialSteps[2].Completed = true;
  tutorial->SetTutorialStage(TutorialStage::Upgrade);
  EXPECT_EQ(tutorial->CurrentStepIndex(), -1);
  EXPECT_FALSE(PanelShown());
}

}  // namespace
}  // namespace cobbleton
