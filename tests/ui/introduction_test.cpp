/*
 * Drives the paged introduction from load to its last answer and checks what the player sees and
 * what is saved. Make builds a UI manager and an introduction with numbered pages; its callbacks
 * write speeds and completions into the fixture, and the tests compare those with exact values. A
 * test has to call Make before it touches intro or ui, then start through LoadDefault or Load,
 * after which NextStep walks the pages. The voice clips are checked separately, by their samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/managers_fixture.h"
#include "engine/scene/scene_object.h"
#include "frame/save_data.h"
#include "ui/introduction.h"
#include "ui/spoken_clip.h"
#include "ui/ui_manager.h"

namespace cobbleton {
namespace {

class IntroductionTest : public testing_support::ManagersTest {
 protected:
  // The object starts inactive, so an ActiveSelf of true later on shows that the load turned it
  // on. Page i gets texts ending in i and a clip named Page#i, which lets a test tell the pages
  // apart by label and by sound.
  IntroductionBehaviour& Make(int pages) {
    ui = &scene().CreateObject("UI").AddComponent<UIManager>();
    engine::SceneObject& o = scene().CreateObject("Intro");
    o.SetActive(false);
    intro = &o.AddComponent<IntroductionBehaviour>();
    intro->setGameSpeed = [this](float s) { speeds.push_back(s); runtime.time.timeScale = s; };
    for (int i = 0; i < pages; ++i) {
      const std::string n = std::to_string(i);
      intro->steps.push_back({"page " + n, "yes " + n, "no " + n, SpokenClip("Page number " + n + ".", "Page#" + n)});
    }
    intro->descriptionLabel = engine::Ref<engine::Label>(&o.CreateChild("D").AddComponent<engine::Label>());
    intro->optionOneLabel = engine::Ref<engine::Label>(&o.CreateChild("A").AddComponent<engine::Label>());
    intro->optionTwoLabel = engine::Ref<engine::Label>(&o.CreateChild("B").AddComponent<engine::Label>());
    intro->completeEvent.AddSceneListener([this] { ++completions; });
    return *intro;
  }
  // Writes into a fresh table and reads the flag back. With false as the default, a tag that was
  // never written reads the same as an unfinished introduction.
  bool Saved() {
    SaveTable table;
    intro->Save(SaveDataWrapper(table));
    return LoadDataWrapper(table).LoadData<bool>("introComplete", false);
  }

  UIManager* ui = nullptr;
  IntroductionBehaviour* intro = nullptr;
  std::vector<float> speeds;
  int completions = 0;
};

TEST_F(IntroductionTest, ANewGameShowsTheFirstPagePausedInTheLootView) {
  Make(2);
  intro->LoadDefault();
  EXPECT_TRUE(intro->Owner().ActiveSelf());
  EXPECT_EQ(intro->descriptionLabel->text, "page 0");
  EXPECT_EQ(intro->optionTwoLabel->text, "no 0");
  EXPECT_EQ(speeds, std::vector<float>{0});
  EXPECT_EQ(ui->currentView, View::Loot);
  EXPECT_EQ(Played("Page#0"), 1) << "each page speaks";
  EXPECT_FALSE(Saved());
}

TEST_F(IntroductionTest, TheLastAnswerResumesAtSpeedOneInTheGameplayViewAndIsSaved) {
  Make(2);
  intro->LoadDefault();
  intro->NextStep();
  EXPECT_EQ(intro->descriptionLabel->text, "page 1");
  EXPECT_EQ(Played("Page#1"), 1);
  EXPECT_EQ(completions, 0);
  intro->NextStep();
  EXPECT_FALSE(intro->Owner().ActiveSelf());
  EXPECT_EQ(speeds, (std::vector<float>{0, 1}));
  EXPECT_EQ(ui->currentView, View::Gameplay);
  EXPECT_TRUE(IntroductionBehaviour::IntroCompleted());
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(Saved());
  intro->NextStep();  // a late second tap changes nothing
  EXPECT_EQ(completions, 1);
}

struct LoadCase {
  const char* name;
  // nullopt leaves the tag out of the table altogether, which is a different case from a saved
  // false.
  std::optional<SaveValue> saved;
  bool shown;
};

class IntroductionLoad : public IntroductionTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(IntroductionLoad, ShowsTheFirstPageOnlyForASaveThatHasItUnfinished) {
  Make(1);
  SaveTable table;
  if (GetParam().saved) table.Set("introComplete", *GetParam().saved);
  intro->Load(LoadDataWrapper(table));
  EXPECT_EQ(intro->Owner().ActiveSelf(), GetParam().shown);
  EXPECT_EQ(IntroductionBehaviour::IntroCompleted(), !GetParam().shown);
  EXPECT_EQ(ui->currentView, GetParam().shown ? View::Loot : View::Gameplay);
  // Finished at load, the game's speed is left as it was.
  EXPECT_EQ(speeds, GetParam().shown ? std::vector<float>{0} : std::vector<float>{});
}

// A missing tag and a value of the wrong kind both end as completed: the int 0 is not read as
// false, or the pages would show. The names become part of the test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Saves, IntroductionLoad,
                         ::testing::Values(LoadCase{"NoTag", std::nullopt, false},
                                           LoadCase{"Done", SaveValue(true), false},
                                           LoadCase{"Unfinished", SaveValue(false), true},
                                           LoadCase{"WrongKindRefused", SaveValue(std::int32_t{0}), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntroductionTest, AStartThatSkipsItFinishesAtOnce) {
  Make(2);
  intro->skip = true;
  intro->LoadDefault();
  EXPECT_FALSE(intro->Owner().ActiveSelf());
  EXPECT_TRUE(IntroductionBehaviour::IntroCompleted());
  EXPECT_TRUE(speeds.empty());
}

TEST(SpokenClip, IsAVoicedLineThatGrowsWithTheTextAndIsTheSameEveryTime) {
  const auto shortLine = SpokenClip("Hello there!", "a");
  const auto longLine = SpokenClip("Hello there! I am Billy, foreman of the village.", "b");
  const auto again = SpokenClip("Hello there!", "c");
  ASSERT_GT(shortLine->samples.size(), 0u);
  EXPECT_GT(longLine->Length(), shortLine->Length() * 2);
  // The names a and c differ while the text is the same, so equal samples show that the name plays
  // no part in the sound.
  EXPECT_EQ(shortLine->samples, again->samples);
  float peak = 0;
  for (float v : shortLine->samples) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.3f) << "not silence";
  EXPECT_TRUE(SpokenClip("...", "d")->samples.empty());
}

}  // namespace
}  // namespace cobbleton
