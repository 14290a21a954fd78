// The site camera framed by the window's shape: the building fits the part of the picture the
// interface leaves free and fills it, tall, square or wide.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "site/game_camera.h"
#include "site_fixture.h"

using namespace cobbleton;
using site_test::Info;
using site_test::MakeBuilding;

namespace {

struct Shape {
  const char* name;
  float aspect;
  engine::Rect area;
};

class FramingTest : public site_test::SiteTest, public testing::WithParamInterface<Shape> {};

TEST_P(FramingTest, TheBuildingFillsTheFreePartOfThePicture) {
  const Shape shape = GetParam();
  DigManager& dig = MakeSite({Info("tall", MakeBuilding(6, 4, 2, 7))});
  dig.LoadDefault();
  GameCamera& cam = CreateSiteCamera(scene(), dig);
  cam.aspect = shape.aspect;
  cam.viewArea = shape.area;
  cam.Setup();
  const auto* lens = cam.Owner().GetComponent<engine::Camera>();
  float left = 1, right = 0, bottom = 1, top = 0;
  for (const engine::Vec3& corner : BuildingBounds(dig)) {
    const engine::Vec3 v = lens->WorldToViewport(corner, shape.aspect);
    left = std::min(left, v.x), right = std::max(right, v.x);
    bottom = std::min(bottom, v.y), top = std::max(top, v.y);
  }
  const engine::Rect& a = shape.area;
  EXPECT_GE(left, a.x - 1e-3f);
  EXPECT_LE(right, a.x + a.width + 1e-3f);
  EXPECT_GE(bottom, a.y - 1e-3f);
  EXPECT_LE(top, a.y + a.height + 1e-3f);
  // Filled along the tighter way, with a little air: at least nine tenths of it.
  EXPECT_GT(std::max((right - left) / a.width, (top - bottom) / a.height), 0.9f);
  EXPECT_EQ(cam.Owner().transform.LocalEulerAngles(), engine::Vec3(-30, 90, 0));  // orientation kept
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FramingTest,
    testing::Values(Shape{"Portrait", 540.0f / 960.0f, {0, 0.22f, 1, 0.52f}},
                    Shape{"Square", 1, {0, 0.29f, 1, 0.36f}},
                    Shape{"Landscape", 1280.0f / 720.0f, {0, 0.19f, 0.72f, 0.54f}},
                    Shape{"WholePicture", 1280.0f / 720.0f, {0, 0, 1, 1}}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
