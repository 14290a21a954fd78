// The building in every window shape, played through the real game scene: the camera frames
// it for the window, and no standing panel of the HUD covers it.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "engine/ui/widgets.h"
#include "scene/economy_hud.h"
#include "site/dig_manager.h"
#include "site/game_camera.h"
#include "site/island.h"

using namespace cobbleton;

namespace {

class FramingPlayTest : public testing_support::GameTest {};

// The rectangles of the named interface objects for a screen of `shape`, in canvas units.
std::map<std::string, engine::Rect> RectsOf(engine::Scene& scene, const std::vector<std::string>& names,
                                            engine::Vec2 shape) {
  std::map<std::string, engine::Rect> out;
  scene.ForEachObject([&](engine::SceneObject& o) {
    if (out.count(o.Name()) || std::find(names.begin(), names.end(), o.Name()) == names.end()) return;
    if (const auto r = engine::Ui::ComputeRect(o, shape)) out[o.Name()] = *r;
  });
  return out;
}

// Side by side or one over the other, touching at most.
bool Apart(const engine::Rect& a, const engine::Rect& b) {
  return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// The building's box, seen through the site camera, in canvas units: inside the canvas, above
// the slot strip, clear of every standing panel (within two units), and filling the part of
// the picture they leave free along its tighter way.
TEST_F(FramingPlayTest, TheBuildingFillsTheViewClearOfTheHudInEveryWindowShape) {
  for (const engine::Vec2 shape : testing_support::kWindowShapes) {
    const std::string where = StartGameIn(shape);
    DigManager* site = DigManager::Instance();
    ASSERT_TRUE(site && site->cam) << where;
    const GameCamera& cam = *site->cam;
    const auto* lens = cam.Owner().GetComponent<engine::Camera>();
    ASSERT_TRUE(lens);
    EXPECT_FLOAT_EQ(cam.aspect, shape.x / shape.y) << where;
    const std::vector<std::string> panels{"GoldPanel",  "GemPanel",      "ProgressPanel", "LevelPanel",
                                          "UpgradeBar", "OptionsButton", "StoreButton",   "MapButton",
                                          "TrophyButton", "StatsButton"};
    std::vector<std::string> names = panels;
    names.push_back("Canvas");
    const auto rects = RectsOf(scene(), names, shape);
    ASSERT_EQ(rects.size(), names.size()) << where;
    const engine::Rect canvas = rects.at("Canvas");
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const engine::Vec3& corner : BuildingBounds(*site)) {
      const engine::Vec3 v = lens->WorldToViewport(corner, shape.x / shape.y);
      left = std::min(left, v.x * canvas.width), right = std::max(right, v.x * canvas.width);
      bottom = std::min(bottom, v.y * canvas.height), top = std::max(top, v.y * canvas.height);
    }
    constexpr float kSlack = 2;
    const engine::Rect building{left + kSlack, bottom + kSlack, right - left - 2 * kSlack, top - bottom - 2 * kSlack};
    EXPECT_GE(left, -kSlack) << where;
    EXPECT_LE(right, canvas.width + kSlack) << where;
    EXPECT_GE(bottom, hud::kSlotRowHeight - kSlack) << where;
    EXPECT_LE(top, canvas.height + kSlack) << where;
    for (const std::string& panel : panels) EXPECT_TRUE(Apart(building, rects.at(panel))) << where << ": " << panel;
    const engine::Rect& free = cam.viewArea;
    EXPECT_GT(std::max((right - left) / (free.width * canvas.width), (top - bottom) / (free.height * canvas.height)),
              0.85f)
        << where;
    runtime->Quit();
  }
}

// The island stands round the site in the game, and is laid again for the next building.
TEST_F(FramingPlayTest, TheIslandIsLaidAgainForTheNextBuilding) {
  StartGame();
  Seconds(0.1);
  const auto islands = scene().FindAllObjectsOfType<Island>();
  ASSERT_EQ(islands.size(), 1u);
  const Island& island = *islands.front();
  ASSERT_FALSE(island.Laid().props.empty());
  const auto first = island.Laid().props.front().position;
  DigManager::Instance()->SkipBuilding();
  Seconds(0.1);
  ASSERT_FALSE(island.Laid().props.empty());
  EXPECT_FALSE(island.Laid().props.front().position == first);
}

}  // namespace
