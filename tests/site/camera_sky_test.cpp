/*
 * Checks the camera that frames a building site and the sky behind it. The camera tests lay out a
 * building, let the camera place itself and compare its position, aim and picture with worked-out
 * values, then time the fade that covers a change of building. The sky tests build a sky from the
 * shipped content without a site, switch its presets and let its layers drift; a separate one
 * toggles dark mode. The last test joins the two halves: a site with two buildings drives the sky,
 * so the sky is created before the first building is laid out.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "site/game_camera.h"
#include "site/sky_behaviour.h"
#include "site_fixture.h"

using namespace cobbleton;
using site_test::Info;
using site_test::MakeBuilding;

namespace {

class CameraTest : public site_test::SiteTest {};

TEST_F(CameraTest, SetupFramesTheWholeBuilding) {
  // 6 x 4 cells, the base and 7 building layers: height 8.
  DigManager& dig = MakeSite({Info("tall", MakeBuilding(6, 4, 2, 7))});
  dig.LoadDefault();
  GameCamera& cam = CreateSiteCamera(scene(), dig);
  EXPECT_EQ(dig.GetHeight(), 8);
  // Twice the height, 16, has to fit a 60 degree view: 16 / (2 * tan 30) is 13.856, and the fixed
  // 4 brings it to 17.856, the same figure FramingDistance(8, 60) gives.
  const float distance = 16 / (2 * std::tan(30 * engine::kDegToRad)) + 4;
  EXPECT_NEAR(FramingDistance(8, 60), 17.856f, 1e-3f);
  const engine::Vec3 target{0, 5, 0};
  EXPECT_NEAR(engine::Distance(cam.Owner().WorldPosition(), target), distance, 1e-3f);
  // The view looks along local -Z. Going the framing distance that way from the camera has to end
  // at the target, which checks aim and distance together.
  const engine::Vec3 forward = cam.Owner().WorldMatrix().TransformDirection({0, 0, -1});
  EXPECT_NEAR(engine::Distance(cam.Owner().WorldPosition() + forward * distance, target), 0, 1e-3f);
  EXPECT_EQ(cam.Owner().transform.LocalEulerAngles(), engine::Vec3(-30, 90, 0));  // orientation kept
}

// Raised by a tenth of the view, the building's middle stands a tenth of the picture's height
// above its middle, in any window shape.
TEST_F(CameraTest, AViewLiftRaisesTheBuildingInThePicture) {
  DigManager& dig = MakeSite({Info("tall", MakeBuilding(6, 4, 2, 7))});
  dig.LoadDefault();
  GameCamera& cam = CreateSiteCamera(scene(), dig);
  const engine::Vec3 target{0, 5, 0};
  const auto* lens = cam.Owner().GetComponent<engine::Camera>();
  for (float aspect : {540.0f / 960.0f, 1280.0f / 720.0f}) {
    // Setup runs again after each change of viewLift, and the unlifted picture is checked first,
    // so the 0.6 below is 0.5 plus the lift and not an offset that was there before.
    cam.viewLift = 0;
    cam.Setup();
    EXPECT_NEAR(lens->WorldToViewport(target, aspect).y, 0.5f, 1e-4f);
    cam.viewLift = 0.1f;
    cam.Setup();
    const engine::Vec3 v = lens->WorldToViewport(target, aspect);
    EXPECT_NEAR(v.y, 0.6f, 1e-4f) << aspect;
    EXPECT_NEAR(v.x, 0.5f, 1e-4f) << aspect;
  }
}

TEST_F(CameraTest, TransitionRunsInGameTime) {
  for (float speed : {1.0f, 2.0f}) {
    auto& o = scene().CreateObject("cam");
    auto& cam = o.AddComponent<GameCamera>();
    auto& image = scene().CreateObject("fade").AddComponent<engine::Image>();
    image.colour = {0, 0, 0, 0};
    cam.transitionImage = engine::Ref<engine::Image>(&image);
    runtime.time.timeScale = speed;
    int called = 0;
    cam.Transition(1, false, [&] { ++called; });
    // Seconds counts unscaled time, hence the division: at speed 2, a quarter of a second is half
    // a second of game time, and the one-second fade is half done.
    Seconds(0.5 / speed);
    EXPECT_NEAR(image.colour.a, 0.5f, 0.05f);
    // After 1.05 game seconds the image is opaque but the callback still waits; by 1.55 it has run
    // once. The picture is thus fully covered before the callback changes anything.
    Seconds(0.55 / speed);
    EXPECT_FLOAT_EQ(image.colour.a, 1);
    EXPECT_EQ(called, 0);
    Seconds(0.5 / speed);
    EXPECT_EQ(called, 1);
    // The reverse fade takes no callback, and it ends by switching the image's object off, not
    // just by making it clear.
    cam.Transition(1, true, nullptr);
    Seconds(1.1 / speed);
    EXPECT_FLOAT_EQ(image.colour.a, 0);
    EXPECT_FALSE(image.Owner().ActiveSelf());
    scene().Clear();
  }
}

class SkyTest : public testing_support::SceneTest {
 protected:
  SkyBehaviour& Make() {
    std::vector<std::string> problems;
    // Content that loads with problems fails the test here, before a missing preset or layer can
    // confuse the checks that follow.
    const SkyContent content = LoadSkyContent(problems);
    EXPECT_TRUE(problems.empty());
    return CreateSky(scene(), content, nullptr);
  }
  // Counts over the presets together, so weather left running by an earlier preset shows up as
  // well.
  static int ActiveWeather(const SkyBehaviour& sky) {
    int n = 0;
    for (const auto& p : sky.skyPresets)
      for (const auto& w : p.weatherParticles) n += w->ActiveSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(SkyTest, PresetsSwitchSkyAmbientAndWeather) {
  SkyBehaviour& sky = Make();
  ASSERT_GE(sky.skyPresets.size(), 3u);
  Frames(1);
  sky.SetPreset(2);
  // Choosing the current preset again must neither stop its weather nor start more of it: the
  // count below stays at 1.
  sky.SetPreset(2);
  EXPECT_EQ(sky.GradientID(), 2);
  EXPECT_EQ(sky.skyRenderer->top, sky.skyPresets[2].top);
  EXPECT_EQ(sky.skyRenderer->ambient, sky.skyPresets[2].ambientLightingColour);
  ASSERT_FALSE(sky.skyPresets[2].weatherParticles.empty());
  EXPECT_TRUE(sky.skyPresets[2].weatherParticles[0]->ActiveSelf());
  EXPECT_EQ(ActiveWeather(sky), 1);
  engine::LogCapture log;
  // An unknown id is logged and leaves preset 2 in place.
  sky.SetPreset(99);
  EXPECT_TRUE(log.Contains("No skybox exists for this id"));
  EXPECT_EQ(sky.GradientID(), 2);
  // From the last preset, NextPreset wraps round to 0, and the weather of the preset left behind
  // must be off.
  sky.SetPreset(static_cast<int>(sky.skyPresets.size()) - 1);
  sky.NextPreset();
  EXPECT_EQ(sky.GradientID(), 0);
  EXPECT_EQ(ActiveWeather(sky), 0);
}

TEST_F(SkyTest, ParallaxDriftsInRealTime) {
  SkyBehaviour& sky = Make();
  ASSERT_FALSE(sky.layers.empty());
  // Drift in game time would cover 40 seconds here instead of 10. Offsets keep only the fraction:
  // 2.5 widths would read as 0.5.
  runtime.time.timeScale = 4;
  Seconds(10);
  const float rate = sky.layers[0].offsetScrollRate;
  EXPECT_NEAR(sky.skyRenderer->layers[0].offset, std::fmod(rate * 10, 1.0f), 1e-3f);
}

TEST_F(SkyTest, DarkModeStartsLightAndToggles) {
  auto& camera = scene().CreateObject("cam").AddComponent<engine::Camera>();
  auto& image = scene().CreateObject("panel").AddComponent<engine::Image>();
  auto& dark = scene().CreateObject("dark").AddComponent<DarkModeBehaviour>();
  dark.affectedCameras.emplace_back(&camera);
  dark.affectedImages.emplace_back(&image);
  Frames(1);
  EXPECT_FALSE(dark.IsDarkMode());
  EXPECT_EQ(camera.background, dark.backgroundColourLight);
  dark.ToggleMode();
  EXPECT_EQ(camera.background, dark.backgroundColourDark);
  EXPECT_EQ(image.colour, dark.uiColourDark);
  dark.ToggleMode();
  EXPECT_EQ(image.colour, dark.uiColourLight);
}

TEST_F(CameraTest, SiteMovesOnToTheSkyOfTheNextBuilding) {
  // The last argument of each Info is the sky preset its building asks for: 1, then 3.
  DigManager& dig = MakeSite({Info("a", MakeBuilding(1, 1, 0, 1), 5, 1, 1), Info("b", MakeBuilding(1, 1, 0, 1), 5, 1, 3)});
  std::vector<std::string> problems;
  SkyBehaviour& sky = CreateSky(scene(), LoadSkyContent(problems), &dig);
  dig.LoadDefault();
  EXPECT_EQ(sky.GradientID(), 1);
  dig.SkipBuilding();
  EXPECT_EQ(sky.GradientID(), 3);
}

}  // namespace
