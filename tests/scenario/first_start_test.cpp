// A new player's first start: the introduction with the game standing still, the tutorial's
// instructions over the upgrade bar and the slots, the first building finished and the world
// map's advance watched before the next building.
#include <fstream>

#include "app/play_script.h"
#include "builders/builder_interface.h"
#include "common/game_fixture.h"
#include "economy/resource_manager.h"
#include "economy/upgrade_manager.h"
#include "engine/json.h"
#include "frame/save_manager.h"
#include "scene/economy_hud.h"
#include "scene/guide_scene.h"
#include "site/dig_manager.h"
#include "ui/introduction.h"
#include "ui/tutorial_manager.h"
#include "ui/ui_manager.h"

using namespace cobbleton;

namespace {

// Each test drives the running game with script text and then reads the result from the singletons
// and the scene. Objects are looked up by path at every call, so no helper keeps a pointer into a
// scene that Quit and a second StartGame have replaced.
class FirstStartTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Set ahead of any StartGame, so a test here begins with the introduction unless it clears the
    // flag itself before starting.
    showIntroduction = true;
  }
  // The ASSERT macros return from this helper only: a script that fails to parse or run fails the
  // test, yet the caller carries on with its next line.
  void Play(const std::string& text) {
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.line << ": " << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  engine::SceneObject* Object(const std::string& path) { return scene().Find(path); }
  // A path that finds nothing counts as not shown, so a false result alone does not prove that the
  // object exists.
  bool Shown(const std::string& path) {
    engine::SceneObject* o = Object(path);
    return o && o->ActiveInHierarchy();
  }
  // Reads the label whether or not the panel is showing, and needs the panel and its Text to
  // exist. Pair it with PanelShown where visibility matters.
  std::string PanelText() {
    return Object(std::string("Canvas/") + guide_ui::kInstructionPanel + "/Text")->GetComponent<engine::Label>()->text;
  }
  bool PanelShown() { return Shown(std::string("Canvas/") + guide_ui::kInstructionPanel); }
  static TutorialManager& Tutorial() { return *TutorialManager::Instance(); }
  WorldMap& Map() {
    return *Object(std::string(guide_ui::kMapCanvas) + "/" + guide_ui::kWorldMap)->GetComponent<WorldMap>();
  }
  // Each click answers one page with the first option. The introduction has three pages here, so
  // Answer(2) leaves one open and Answer(3) finishes it.
  void Answer(int pages) {
    for (int i = 0; i < pages; ++i) Play(std::string("click ") + guide_ui::kIntroOptionOne + "\n");
  }

  app::PlayScript script;
};

TEST_F(FirstStartTest, AFreshGameShowsTheIntroductionAndNothingAdvancesWhileItRuns) {
  StartGame();
  Seconds(0.1);
  ASSERT_TRUE(Shown(guide_ui::kIntroCanvas));
  EXPECT_EQ(UIManager::Instance()->currentView, View::Loot);
  EXPECT_EQ(runtime->time.timeScale, 0);
  // Taken with the introduction already up. At a time scale of 0 the 30 seconds add nothing, so
  // the later comparisons are exact, without a tolerance.
  const double gameTime = runtime->time.time;
  const double gold = ResourceManager::Instance()->GetAmount(Resource::Gold);
  const int done = DigManager::Instance()->CompletedCount();
  Seconds(30);
  EXPECT_EQ(runtime->time.time, gameTime);
  EXPECT_EQ(ResourceManager::Instance()->GetAmount(Resource::Gold), gold);
  EXPECT_EQ(DigManager::Instance()->CompletedCount(), done);
  EXPECT_FALSE(IntroductionBehaviour::IntroCompleted());
  const std::string firstPage =
      Object(std::string(guide_ui::kIntroCanvas) + "/Page/" + guide_ui::kIntroDescription)->GetComponent<engine::Label>()->text;
  EXPECT_NE(firstPage.find("Billy"), std::string::npos) << firstPage;
}

TEST_F(FirstStartTest, AnsweringTheLastPageSavesTheIntroductionDoneAndResumesAtSpeedOne) {
  StartGame();
  Seconds(0.1);
  Answer(2);
  EXPECT_TRUE(Shown(guide_ui::kIntroCanvas)) << "one page left";
  EXPECT_EQ(runtime->time.timeScale, 0);
  Play(std::string("click ") + guide_ui::kIntroOptionTwo + "\n");  // either answer goes on
  EXPECT_FALSE(Shown(guide_ui::kIntroCanvas));
  EXPECT_EQ(runtime->time.timeScale, 1);
  EXPECT_EQ(UIManager::Instance()->currentView, View::Gameplay);
  EXPECT_TRUE(IntroductionBehaviour::IntroCompleted());
  // Measured as a difference, since game time need not be zero here. Two seconds at speed one must
  // add 2, within 0.05; at half speed they would add 1 and fail.
  const double gameTime = runtime->time.time;
  Seconds(2);
  EXPECT_NEAR(runtime->time.time - gameTime, 2, 0.05);

  // The second start still has showIntroduction set, so what keeps the canvas hidden there is the
  // completion saved here.
  SaveManager::Instance()->Save();
  runtime->Quit();
  StartGame();
  Seconds(0.5);
  EXPECT_FALSE(Shown(guide_ui::kIntroCanvas)) << "the introduction runs once";
  EXPECT_EQ(runtime->time.timeScale, 1);
}

TEST_F(FirstStartTest, TheUpgradeStepShowsWhenAffordableEndsWhenBoughtAndNeverReturns) {
  // Without the introduction the tutorial's first step can show within the first half second.
  showIntroduction = false;
  StartGame();
  Seconds(0.5);
  // A copy, not a reference: the step it comes from belongs to the first run, and the text is
  // still compared after the restart.
  const std::string upgradeText = Tutorial().tutorialSteps[0].Instructions;
  ASSERT_TRUE(ResourceManager::Instance()->GetAmount(Resource::Gold) >=
              UpgradeManager::Instance()->GetUpgrade(UpgradeType::DigPower)->Price())
      << "a new game can afford its first upgrade";
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(PanelText(), upgradeText);
  EXPECT_TRUE(Shown("Canvas/UpgradePointer"));

  Play(std::string("click ") + hud::kDigPowerButton + "\n");
  // One purchase completes step 0 and moves the panel and the pointer on to step 1, with no
  // further wait in between.
  EXPECT_TRUE(Tutorial().tutorialSteps[0].Completed);
  EXPECT_FALSE(Shown("Canvas/UpgradePointer"));
  EXPECT_EQ(PanelText(), Tutorial().tutorialSteps[1].Instructions) << "then the slots";
  EXPECT_TRUE(Shown("Canvas/SlotPointer"));

  SaveManager::Instance()->Save();
  runtime->Quit();
  StartGame();
  // Looks every half second for ten seconds, so a step that came back only for a while is caught
  // as well as one that stayed.
  for (int i = 0; i < 20; ++i) {
    Seconds(0.5);
    ASSERT_NE(PanelText(), upgradeText) << "the upgrade step came back after the reload";
  }
  EXPECT_TRUE(Tutorial().tutorialSteps[0].Completed);
}

// The whole first start as a player plays it, through the script runner.
TEST_F(FirstStartTest, IntroductionTutorialFirstBuildingMapAdvanceAndNextBuilding) {
  GameOptions options;
  options.builders = 40;  // enough hands to finish the first building within the wait
  StartGame(options);
  // Written by the script's dump command during the map's advance and parsed at the end of the
  // test.
  const auto advance = dataDir / "advance.json";
  // The order matters: three answers end the introduction, the purchase ends the upgrade step, and
  // only then is the slots step the current one for the click on Slot1.
  Play("wait 1\n"
       "click IntroOptionOne\nclick IntroOptionOne\nclick IntroOptionTwo\n"
       "wait 1\n"
       "click DigPowerUpgrade\n"  // the tutorial's first instruction
       "click Slot1\n"            // its second: a slot's panel
       "key Escape\n");
  EXPECT_TRUE(IntroductionBehaviour::IntroCompleted());
  EXPECT_TRUE(Tutorial().tutorialSteps[0].Completed);
  EXPECT_TRUE(Tutorial().tutorialSteps[1].Completed);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Shown(std::string("Canvas/") + guide_ui::kMapButton)) << "the slots step brings the map button";

  // The building finishes within the wait; the map opens by itself and plays its advance.
  for (int i = 0; i < 150 * 4 && !DigManager::Instance()->Completed(); ++i) Play("wait 0.25\n");
  // The loop above gives up after 600 waits of 0.25, which is 150 seconds. Its short steps stop it
  // soon after completion, while the advance is still playing for the next check.
  ASSERT_TRUE(DigManager::Instance()->Completed());
  ASSERT_TRUE(Map().Advancing());
  const engine::Button* next = Map().nextButton.Get();
  // Read before the dump, so that time passing in the script cannot change the answer.
  const bool sawAdvanceUnusable = !next->interactable;
  Play("dump " + advance.string() + "\n");
  EXPECT_TRUE(sawAdvanceUnusable) << "the next control waits for the advance";
  EXPECT_FALSE(Object("Canvas/NextBuildingButton")->GetComponent<engine::Button>()->interactable)
      << "the HUD's next control waits too";
  Play("wait 2\n");
  EXPECT_TRUE(next->interactable);
  // The marker already stands on step 1 although that building's name stays hidden until the
  // player goes on.
  EXPECT_EQ(Map().CurrentStep(), 1);
  const BuildingProgression& progression = DigManager::Instance()->CurrentProgression();
  EXPECT_EQ(Map().steps[0]->nameLabel->text, progression.GetBuilding(0).BuildingName);
  EXPECT_EQ(Map().steps[1]->nameLabel->text, "???") << "reached once the player goes on";

  // The wait covers both the map closing and the next building being laid out, which the checks
  // below need finished.
  Play(std::string("click ") + guide_ui::kMapNextButton + "\nwait 4\n");
  EXPECT_EQ(DigManager::Instance()->BuildID(), 1);
  EXPECT_TRUE(DigManager::Instance()->CheckReady());
  EXPECT_FALSE(Shown(std::string(guide_ui::kMapCanvas) + "/" + guide_ui::kWorldMap));
  EXPECT_FALSE(Map().Advancing());
  EXPECT_EQ(Map().CurrentStep(), 1);
  EXPECT_EQ(Map().steps[1]->nameLabel->text, progression.GetBuilding(1).BuildingName);

  // The dump must list the next control as active even while it cannot be pressed. mapListed
  // starts false, so a missing entry fails just like an inactive one.
  const auto dump = engine::Json::parse(std::ifstream(advance));
  bool mapListed = false;
  for (const auto& w : dump["widgets"])
    if (w["path"] == std::string(guide_ui::kMapCanvas) + "/" + guide_ui::kWorldMap + "/" + guide_ui::kMapNextButton)
      mapListed = w["active"].get<bool>();
  EXPECT_TRUE(mapListed);
}

// The first page speaks as it shows; a start that has the introduction done holds no line.
TEST_F(FirstStartTest, TheFirstPageIsSpokenAndADoneIntroductionHoldsNoLine) {
  // A lambda rather than a stored pointer, because the second StartGame brings a new scene.
  const auto intro = [this] { return Object(guide_ui::kIntroCanvas)->GetComponent<IntroductionBehaviour>(); };
  // The voice list is shared with the audio device, so its mutex is held for the whole search. A
  // clip without samples does not count as speech.
  const auto speaking = [this](const std::string& name) {
    std::lock_guard lock(runtime->audio.DeviceMutex());
    for (const engine::Voice& v : runtime->audio.VoicesLocked())
      if (v.clip && v.clip->name == name && !v.clip->samples.empty()) return true;
    return false;
  };
  StartGame();
  Seconds(0.1);
  EXPECT_TRUE(speaking("Introduction#0"));
  Answer(3);
  ASSERT_TRUE(IntroductionBehaviour::IntroCompleted());
  SaveManager::Instance()->Save();
  runtime->Quit();
  StartGame();
  Seconds(0.5);
  for (const auto& step : intro()->steps) EXPECT_FALSE(step.clip);
}

}  // namespace
