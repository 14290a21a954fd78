/*
 * Builds a world map window by hand and checks what it shows at a given progress, how an advance
 * plays out over frames, and what closing the map undoes. A test first calls Make, which wires the
 * steps, dots, marker, particles and buttons to the map, and then sets the progress before it
 * shows the map or advances. The advance itself needs frames to run, so the timing tests step the
 * clock and look at dot colours and the Next button in between. The expected positions follow from
 * the layout numbers in Make.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/managers_fixture.h"
#include "engine/scene/scene_object.h"
#include "site/world_map.h"

namespace cobbleton {
namespace {

using engine::Colour;

// Holds the progression that the map reads and a pointer to the map, which stays null until Make
// has run. The helpers below go through that pointer, so Make must come first in a test.
class WorldMapTest : public testing_support::ManagersTest {
 protected:
  // A map of `stepCount` steps (step i with i dots, at most 3) over a progression of
  // `buildingCount` buildings named "B0", "B1", ...
  WorldMap& Make(int stepCount, int buildingCount) {
    std::vector<BuildingInfo> buildings(static_cast<std::size_t>(buildingCount));
    for (int i = 0; i < buildingCount; ++i) buildings[static_cast<std::size_t>(i)].BuildingName = "B" + std::to_string(i);
    progression.SetBuildings(std::move(buildings));

    engine::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& window = canvas.CreateChild("Map");
    window.AddComponent<engine::UiRect>().Stretch();
    window.SetActive(false);  // as the scene makes it: set up when first shown
    map = &window.AddComponent<WorldMap>();
    // The map asks for its progression through this function, so the test supplies its own without
    // any global set-up.
    map->progressionSource = [this] { return &progression; };
    engine::SceneObject& content = window.CreateChild("Content");
    map->contentPanel = engine::Ref<engine::UiRect>(&content.AddComponent<engine::UiRect>());
    for (int i = 0; i < stepCount; ++i) {
      engine::SceneObject& o = content.CreateChild("Step" + std::to_string(i));
      auto& rect = o.AddComponent<engine::UiRect>();
      // Step i stands at height 100 + 200 * i, so step 0 is at 100 and step 2 at 500. The scroll
      // positions expected by the tests are worked out from these heights.
      rect.Place({0.5f, 0}, {0, 100.0f + 200.0f * static_cast<float>(i)}, {200, 120});
      auto& step = o.AddComponent<MapStep>();
      step.rect = engine::Ref<engine::UiRect>(&rect);
      engine::SceneObject& icon = o.CreateChild("Icon");
      // The icon sits 10 above the middle of its step; the expected marker position includes this
      // offset.
      icon.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 10}, {100, 100});
      step.icon = engine::Ref<engine::Image>(&icon.AddComponent<engine::Image>());
      step.nameLabel = engine::Ref<engine::Label>(&o.CreateChild("Name").AddComponent<engine::Label>());
      // Step 0 has no dots, as no path leads to it; steps 1, 2 and 3 have one, two and three.
      for (int k = 0; k < std::min(i, 3); ++k) {
        auto& dot = content.CreateChild("Dot").AddComponent<engine::Image>();
        dot.colour = Colour::Black;  // dark until reached
        step.waypoints.emplace_back(&dot);
      }
      map->steps.emplace_back(&step);
    }
    engine::SceneObject& marker = content.CreateChild("Marker");
    map->positionIndicator = engine::Ref<engine::UiRect>(&marker.AddComponent<engine::UiRect>());
    marker.SetActive(false);
    // Goes through the addresses of the two references, so that the assignment in the loop fills
    // the map's own fields.
    for (auto* fx : {&map->buildingParticles, &map->finishedParticles}) {
      engine::SceneObject& o = content.CreateChild("Particles");
      o.AddComponent<engine::UiRect>();
      *fx = engine::Ref<engine::ParticleEffect>(&o.AddComponent<engine::ParticleEffect>());
    }
    auto button = [&](const char* name) {
      return engine::Ref<engine::Button>(&window.CreateChild(name).AddComponent<engine::Button>());
    };
    map->nextButton = button("Next");
    // Starts unusable, so that a test which finds it usable knows that the advance made it so.
    map->nextButton->interactable = false;
    map->backButton = button("Back");
    return *map;
  }
  // The index must be below the step count given to Make, which may be smaller than the number of
  // buildings.
  MapStep& Step(int i) { return *map->steps[static_cast<std::size_t>(i)]; }
  [[nodiscard]] static Colour Dot(MapStep& s, int k) { return s.waypoints[static_cast<std::size_t>(k)]->colour; }
  [[nodiscard]] bool NextUsable() const { return map->nextButton->interactable; }

  BuildingProgression progression;
  WorldMap* map = nullptr;
};

TEST_F(WorldMapTest, ANewGameShowsTheFirstStepReachedAndTheOthersAsSilhouettes) {
  Make(4, 4);
  map->SetProgress(0);
  EXPECT_EQ(Step(0).icon->colour, Colour::White);
  EXPECT_EQ(Step(0).nameLabel->text, "B0");
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(Step(i).icon->colour, Colour::Black) << i;
    EXPECT_EQ(Step(i).nameLabel->text, "???") << i;
  }
  // The marker was made inactive, so setting the progress must have switched it on. Its height is
  // 100 for the step, 10 for the icon's offset and 120 for the step's height: 230.
  EXPECT_TRUE(map->positionIndicator->Owner().ActiveSelf());
  // On the first step's icon, raised by the step's height.
  EXPECT_EQ(map->positionIndicator->anchoredPosition, (engine::Vec2{0, 100 + 10 + 120}));
  // The step is centred in the view.
  EXPECT_EQ(map->contentPanel->anchoredPosition, (engine::Vec2{0, 480 - 100}));
}

// Progress 2 counts as reached, so steps 0 to 2 have names and lit dots, and step 3 is the first
// that stays dark.
TEST_F(WorldMapTest, ProgressAtLevelTwoMarksThreeStepsAndLightsTheirDots) {
  Make(4, 4);
  map->SetProgress(2);
  for (int i = 0; i <= 2; ++i) {
    EXPECT_EQ(Step(i).nameLabel->text, "B" + std::to_string(i));
    for (std::size_t k = 0; k < Step(i).waypoints.size(); ++k) EXPECT_EQ(Dot(Step(i), static_cast<int>(k)), Colour::White);
  }
  EXPECT_EQ(Step(3).nameLabel->text, "???");
  EXPECT_EQ(Dot(Step(3), 0), Colour::Black);
}

// Advances from step 1 to step 2, which has two dots, and records the frame in which each of them
// lights.
TEST_F(WorldMapTest, TheAdvanceLightsTheDotsOneByOneAndOnlyThenMakesNextUsable) {
  Make(4, 4);
  map->SetProgress(1);
  // The window is built inactive, so it is shown before the advance that has to run in it.
  map->ShowMap(true);
  map->AdvanceProgress();
  EXPECT_TRUE(map->Advancing());
  EXPECT_EQ(map->CurrentStep(), 2);
  // The marker is hidden while the dots light up, and is back once the advance is over.
  EXPECT_FALSE(map->positionIndicator->Owner().ActiveSelf());
  EXPECT_EQ(map->finishedParticles->Owner().Parent(), &Step(1).Owner()) << "the burst goes behind the finished icon";
  EXPECT_EQ(map->finishedParticles->Owner().SiblingIndex(), 0u);
  // Real time: the game's speed does not matter.
  runtime.time.timeScale = 0;
  // Taken as a base, so that only the sounds of the dots are counted below.
  const int before = Played("MapMove");
  std::vector<int> litAt;  // frame at which each dot lit
  bool usableBeforeEnd = false;
  // At 60 frames a second 70 frames are about 1.17 s, enough for both dots and for Next to follow.
  for (int frame = 1; frame <= 70; ++frame) {
    Frames(1);
    // Starts at the first dot not yet recorded, so a dot is entered once, with the first frame in
    // which it is white. Two dots lit in the same frame would both be caught.
    for (int k = static_cast<int>(litAt.size()); k < 2 && Dot(Step(2), k) == Colour::White; ++k) litAt.push_back(frame);
    if (NextUsable() && litAt.size() < 2) usableBeforeEnd = true;
  }
  ASSERT_EQ(litAt.size(), 2u);
  // At 0.25 s and 0.5 s of real time (60 frames a second), each with its sound.
  EXPECT_NEAR(litAt[0], 15, 1);
  EXPECT_NEAR(litAt[1], 30, 1);
  EXPECT_EQ(Played("MapMove") - before, 2);
  EXPECT_FALSE(usableBeforeEnd);
  EXPECT_TRUE(NextUsable());
  EXPECT_EQ(Played("Hammer"), 1);
  EXPECT_EQ(Played("Saw"), 1);
  EXPECT_TRUE(map->positionIndicator->Owner().ActiveSelf());
  // Step 2 stands at 500, so centring it moves the content to 480 - 500 = -20.
  EXPECT_EQ(map->contentPanel->anchoredPosition, (engine::Vec2{0, 480 - 500}));
}

// The waits add up to 0.24, 0.27, 0.52, 0.77 and 1.02 s, so the first check falls just short of a
// quarter second and the later ones just past each mark.
TEST_F(WorldMapTest, ThreeDotsLightAtAQuarterHalfAndThreeQuartersAndNextAtOneSecond) {
  Make(4, 4);
  map->SetProgress(2);
  map->ShowMap(true);
  map->AdvanceProgress();
  Seconds(0.24);
  EXPECT_EQ(Dot(Step(3), 0), Colour::Black);
  Seconds(0.03);
  EXPECT_EQ(Dot(Step(3), 0), Colour::White);
  Seconds(0.25);
  EXPECT_EQ(Dot(Step(3), 1), Colour::White);
  EXPECT_EQ(Dot(Step(3), 2), Colour::Black);
  Seconds(0.25);
  EXPECT_EQ(Dot(Step(3), 2), Colour::White);
  // At 0.77 s all three dots are lit, yet Next waits for one more quarter second.
  EXPECT_FALSE(NextUsable());
  Seconds(0.25);
  EXPECT_TRUE(NextUsable());
}

// The two seconds let the advance finish, so it is a completed one that closing takes back: the
// level returns to 1, the two dots of step 2 go dark and Next is unusable again.
TEST_F(WorldMapTest, ClosingRightAfterTheAdvanceUndoesItOnTheMap) {
  Make(4, 4);
  map->SetProgress(1);
  map->ShowMap(true);
  map->AdvanceProgress();
  Seconds(2);
  map->CloseMap();
  EXPECT_FALSE(map->Advancing());
  EXPECT_FALSE(NextUsable());
  EXPECT_EQ(map->CurrentStep(), 1);
  EXPECT_EQ(Dot(Step(2), 0), Colour::Black);
  EXPECT_EQ(Dot(Step(2), 1), Colour::Black);
}

// With three steps the last index is 2, so the advance leads to 3, where no step stands. The burst
// still plays for the finished step, but Next stays unusable.
TEST_F(WorldMapTest, TheAdvanceFromTheLastStepBurstsAndStopsOnePastIt) {
  Make(3, 3);
  map->SetProgress(2);
  map->ShowMap(true);
  map->AdvanceProgress();
  EXPECT_EQ(map->CurrentStep(), 3);
  EXPECT_TRUE(map->finishedParticles->IsPlaying());
  Seconds(2);
  EXPECT_FALSE(NextUsable());
}

// The map's steps may be fewer than the buildings: levels past them are skipped without a fault.
TEST_F(WorldMapTest, AProgressionLongerThanTheStepsPlaysWithoutAFault) {
  Make(2, 6);
  map->SetProgress(4);
  EXPECT_EQ(map->CurrentStep(), 4);
  // Level 4 lies past both steps, so both are reached and the second has its real name.
  EXPECT_EQ(Step(1).nameLabel->text, "B1");
  map->ShowMap(true);
  map->AdvanceProgress();  // from level 4, which has no step
  EXPECT_EQ(map->CurrentStep(), 5);
  // There is no step for level 4, hence no icon for the burst to play behind.
  EXPECT_FALSE(map->finishedParticles->IsPlaying());
  Seconds(2);
  map->CloseMap();
  // Closing takes the level back from 5 to 4 even though neither has a step.
  EXPECT_EQ(map->CurrentStep(), 4);
  // Shown this way, the map offers Back and hides Next.
  map->ShowMap(false);
  EXPECT_TRUE(map->backButton->Owner().ActiveSelf());
  EXPECT_FALSE(map->nextButton->Owner().ActiveSelf());
}

// The hiding works in one direction only: showing the map switches the other window off, but
// showing the other window leaves the map on.
TEST_F(WorldMapTest, ShowingTheMapMakesItTheCurrentWindowAndAnotherWindowDoesNotHideIt) {
  Make(2, 2);
  engine::SceneObject& other = scene().CreateObject("Other");
  auto& window = other.AddComponent<UIWindow>();
  map->ShowMap(false);
  EXPECT_EQ(UIWindow::CurrentWindow(), map);
  EXPECT_FALSE(other.ActiveSelf());
  window.Show();
  EXPECT_TRUE(map->Owner().ActiveSelf());
}

}  // namespace
}  // namespace cobbleton
