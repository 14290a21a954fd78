// The building in every window shape, played through the real game scene: the camera frames
// it for the window, and no standing panel of the HUD covers it.
#include <algorithm>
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

class FramingPlayTest : public testing_support::GameTest {
 protected:
  engine::Rect Rect(const char* name, engine::Vec2 shape) {
    engine::SceneObject* found = nullptr;
    scene().ForEachObject([&](engine::SceneObject& o) {
      if (!found && o.Name() == name) found = &o;
    });
    const auto r = found ? engine::Ui::ComputeRect(*found, shape) : std::nullopt;
    EXPECT_TRUE(r) << name;
    return r.value_or(engine::Rect{});
  }
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The building's box, seen through the site camera, in canvas units: inside the canvas, above
// the slot strip, clear of every standing panel (within two units), and filling the part of
// the picture they leave free along its tighter way.
TEST_F(FramingPlayTest, TheBuildingFillsTheViewClearOfTheHudInEveryWindowShape) {
  for (const engine::Vec2 shape : {engine::Vec2{540, 960}, engine::Vec2{1080, 1080}, engine::Vec2{1280, 720},
                                   engine::Vec2{720, 1280}, engine::Vec2{960, 540}}) {
    StartGame();
    runtime->input.SetScreenSize(shape);
    Seconds(0.1);
    const std::string where = std::to_string(static_cast<int>(shape.x)) + "x" + std::to_string(static_cast<int>(shape.y));
    DigManager* site = DigManager::Instance();
    ASSERT_TRUE(site && site->cam) << where;
    const GameCamera& cam = *site->cam;
    const auto* lens = cam.Owner().GetComponent<engine::Camera>();
    ASSERT_TRUE(lens);
    EXPECT_FLOAT_EQ(cam.aspect, shape.x / shape.y) << where;
    const engine::Rect canvas = Rect("Canvas", shape);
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
    for (const char* panel : {"GoldPanel", "GemPanel", "ProgressPanel", "LevelPanel", "UpgradeBar", "OptionsButton",
                              "StoreButton", "MapButton"})
      EXPECT_FALSE(Overlap(building, Rect(panel, shape))) << where << ": " << panel;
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
