/*
 * Checks how the running game's HUD looks to a player: the building name must contrast with both
 * parts of the progress bar, and the next-building button must lie below the finished base. The
 * first test blends the widgets' own colours from the back forward and compares luminances. The
 * second plays until the site is complete, then projects block corners through the site camera and
 * compares them with the button's top edge in screen units.
 */
#include <algorithm>
#include <cmath>

#include "common/game_fixture.h"
#include "engine/render/render.h"
#include "engine/ui/widgets.h"
#include "site/block.h"
#include "site/dig_manager.h"

using namespace cobbleton;
using engine::Colour;

namespace {

using HudTest = testing_support::GameTest;

// Contrast as the web's accessibility guidelines measure it: relative luminance of linear sRGB.
double Luminance(const Colour& c) {
  // Undoes the sRGB curve, which is a straight line near black and a power above it; 0.5 becomes
  // about 0.214.
  auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
// The order of the arguments does not matter. Alpha is ignored, so translucent colours must pass
// through Over first. Black on white gives 1.05 / 0.05 = 21.
double Contrast(const Colour& a, const Colour& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Blends with straight alpha and treats the lower colour as opaque, hence the result's alpha of 1.
Colour Over(const Colour& top, const Colour& under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

TEST_F(HudTest, TheBuildingNameReadsOnTheFillAndOnTheTrack) {
  StartGame();
  const auto* track = scene().Find("Canvas/ProgressPanel")->GetComponent<engine::Image>();
  const auto* fill = scene().Find("Canvas/ProgressPanel/ProgressBar")->GetComponent<engine::Image>();
  const auto* name = scene().Find("Canvas/ProgressPanel/BuildingLabel")->GetComponent<engine::Label>();
  ASSERT_TRUE(track && fill && name);
  // The label runs over both parts of the bar; the track lets a little of the sky through.
  for (const Colour& sky : {Colour::Black, Colour::White}) {
    const Colour back = Over(track->colour, sky);
    EXPECT_GE(Contrast(Over(name->colour, back), back), 4.5) << "on the track";
    const Colour filled = Over(fill->colour, back);
    EXPECT_GE(Contrast(Over(name->colour, filled), filled), 4.5) << "on the fill";
  }
}

TEST_F(HudTest, TheNextBuildingControlStandsBelowTheFinishedBuilding) {
  GameOptions options;
  options.builders = 40;  // enough hands to finish the first building
  StartGame(options);
  const engine::Vec2 screen{540, 960};
  runtime->input.SetScreenSize(screen);
  Seconds(150);
  DigManager* site = DigManager::Instance();
  ASSERT_TRUE(site->Completed());
  const engine::SceneObject* next = scene().Find("Canvas/NextBuildingButton");
  ASSERT_TRUE(next && next->ActiveInHierarchy());
  const auto rect = engine::Ui::ComputeRect(*next, screen);
  ASSERT_TRUE(rect);
  // The rectangle is in canvas units; the scale factor makes it comparable with the projected
  // blocks below.
  const float top = (rect->y + rect->height) * scene().Find("Canvas")->GetComponent<engine::Canvas>()->ScaleFactor(screen);

  // The lowest point of the base on the screen, in points from the bottom edge.
  const auto* camera = scene().Find("Site Camera")->GetComponent<engine::Camera>();
  float lowest = screen.y;
  for (const auto& column : site->GetBlocksForLayer(site->Offset())) {
    for (const Block* b : column) {
      if (!b) continue;
      const auto* look = b->Owner().GetComponentInChildren<engine::MeshRenderer>();
      const engine::Mat4 world = look->Owner().WorldMatrix();
      // Any of the eight corners may project lowest, depending on the camera's angle, so each is
      // tried.
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f})
            lowest = std::min(lowest, camera->WorldToViewport(world.TransformPoint(engine::Vec3{x, y, z} + look->meshOffset), screen.x / screen.y).y * screen.y);
    }
  }
  EXPECT_LT(top, lowest) << "the control's top edge must stay under the base";
}

}  // namespace
