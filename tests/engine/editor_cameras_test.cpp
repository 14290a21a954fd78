// The building editor's cameras: W, A, S, D pan the edit camera at three units a second, the
// wheel zooms it within 1 .. 100 and moves the preview camera along its view.
#include <gtest/gtest.h>

#include "engine/render/editor_cameras.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"
#include "tests/common/scene_fixture.h"

namespace {

using engine::Key;

class EditorCamerasTest : public testing_support::SceneTest {
 protected:
  engine::SceneObject& TopDown() {
    auto& o = scene().CreateObject("edit");
    o.transform.SetLocalPosition({0, 50, 0});
    o.transform.SetLocalEulerAngles({-90, 0, 0});
    auto& cam = o.AddComponent<engine::Camera>();
    cam.orthographic = true;
    camera = &cam;
    o.AddComponent<engine::EditorCameraController>();
    return o;
  }
  engine::Camera* camera = nullptr;
};

struct PanCase {
  const char* name;
  Key key;
  engine::Vec3 move;  // after a second
};

class EditCameraPan : public EditorCamerasTest, public ::testing::WithParamInterface<PanCase> {};

// Looking straight down, the picture's up is the world's -z and its right the world's +x.
TEST_P(EditCameraPan, MovesThreeUnitsInASecondAlongItsOwnAxes) {
  engine::SceneObject& o = TopDown();
  Frames(1);
  runtime.input.QueueKey(GetParam().key, true);
  const engine::Vec3 start = o.transform.LocalPosition();
  Seconds(1);
  const engine::Vec3 moved = o.transform.LocalPosition() - start;
  EXPECT_NEAR(moved.x, GetParam().move.x, 0.06f);
  EXPECT_NEAR(moved.y, GetParam().move.y, 0.06f);
  EXPECT_NEAR(moved.z, GetParam().move.z, 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditCameraPan,
                         ::testing::Values(PanCase{"w", Key::W, {0, 0, -3}}, PanCase{"s", Key::S, {0, 0, 3}},
                                           PanCase{"a", Key::A, {-3, 0, 0}}, PanCase{"d", Key::D, {3, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorCamerasTest, TheWheelZoomsTheEditCameraWithinItsBounds) {
  TopDown();
  camera->orthographicSize = 5;
  runtime.input.QueueWheel(2);  // up: closer
  Frames(1);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 4);
  runtime.input.QueueWheel(50);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 1);
  runtime.input.QueueWheel(-1000);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 100);
}

TEST_F(EditorCamerasTest, TheWheelMovesThePreviewCameraAlongItsView) {
  auto& o = scene().CreateObject("preview");
  o.transform.SetLocalPosition({0, 0, 10});  // looking along -z
  o.AddComponent<engine::Camera>();
  o.AddComponent<engine::PreviewCamera>();
  runtime.input.QueueWheel(1);
  Frames(1);
  EXPECT_NEAR(o.transform.LocalPosition().z, 7, 1e-5);
}

TEST_F(EditorCamerasTest, RotateSimpleTurnsAtItsRateInRealTime) {
  auto& o = scene().CreateObject("spinner");
  o.AddComponent<engine::RotateSimple>().SetRotation({0, 90, 0});
  runtime.time.timeScale = 0;  // real time all the same
  Seconds(1);
  EXPECT_NEAR(o.transform.LocalEulerAngles().y, 90, 0.5f);
}

}  // namespace
