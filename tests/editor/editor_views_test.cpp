// What the editor's interface shows of the model: the layer slider's range and value, and the
// preview's turn by dragging.
#include <gtest/gtest.h>

#include "editor/preview_spin.h"
#include "engine/files/files.h"
#include "engine/scene/scene_object.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using cobbleton::LayerSliderState;

TEST_F(EditorTest, TheSliderShowsTheDistanceFromTheBase) {
  Start(2, 2, 3);
  editor->AddLayer();
  EXPECT_EQ(cobbleton::LayerSlider(*editor), (LayerSliderState{1, 2, 2}));
  editor->SwapView();
  editor->ChangeEditingLayer(2);
  EXPECT_EQ(editor->EditLayer(), -2);
  EXPECT_EQ(cobbleton::LayerSlider(*editor), (LayerSliderState{1, 3, 2}));
  // Removing the farthest layer while editing it: the slider and the edited layer come back in.
  editor->ChangeEditingLayer(3);
  editor->RemoveLayer();
  EXPECT_EQ(editor->EditLayer(), -2);
  EXPECT_EQ(cobbleton::LayerSlider(*editor), (LayerSliderState{1, 2, 2}));
}

TEST_F(EditorTest, TheSliderOfAMoundWithoutLayersIsEmpty) {
  Start(2, 2, 0);
  editor->SwapView();
  EXPECT_EQ(cobbleton::LayerSlider(*editor), (LayerSliderState{0, 0, 0}));
}

TEST_F(EditorTest, DraggingInPreviewTurnsTheBuildingAQuarterDegreeAPixel) {
  Start(2, 2, 1);
  engine::SceneObject& building = editor->Owner();
  runtime.input.QueuePointerMove({300, 400});
  Frames(1);
  editor->SwapMode();
  Frames(1);
  runtime.input.QueuePointerButton({300, 400}, true);
  Frames(1);
  runtime.input.QueuePointerMove({260, 400});  // 40 pixels to the left
  Frames(1);
  EXPECT_NEAR(building.transform.LocalEulerAngles().y, 10, 1e-4);
  // Without the button nothing turns; back in edit mode the building faces the camera again.
  runtime.input.QueuePointerButton({260, 400}, false);
  runtime.input.QueuePointerMove({100, 400});
  Frames(2);
  EXPECT_NEAR(building.transform.LocalEulerAngles().y, 10, 1e-4);
  editor->SwapMode();
  Frames(1);
  EXPECT_FLOAT_EQ(building.transform.LocalEulerAngles().y, 0);
  runtime.input.QueuePointerButton({100, 400}, true);
  runtime.input.QueuePointerMove({0, 400});
  Frames(2);
  EXPECT_FLOAT_EQ(building.transform.LocalEulerAngles().y, 0);  // no turning while editing
}

}  // namespace
}  // namespace editor_test

namespace editor_test {
namespace {

class ShippedBuilding : public EditorTest, public ::testing::WithParamInterface<const char*> {};

// Opening a shipped building, looking at both views and saving it writes the file it came from:
// turns, colours and rewards all kept.
TEST_P(ShippedBuilding, SavesBackByteForByte) {
  const std::string name = GetParam();
  const auto text = engine::Files::ReadResource("Buildings/" + name + ".json");
  ASSERT_TRUE(text);
  ASSERT_TRUE(editor->Load({name, *text}));
  Frames(1);
  editor->SwapView();  // the mound's blocks show, and start, too
  Frames(1);
  editor->SwapMode();
  Frames(1);
  ASSERT_TRUE(editor->Save());
  const auto saved = engine::Files::ReadAll(Saved(name));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(*saved == *text) << name << " changed when saved again";
}

INSTANTIATE_TEST_SUITE_P(Editor, ShippedBuilding,
                         ::testing::Values("bakery", "chapel", "cottage", "greathall", "manor", "shed", "tower",
                                           "townhouse"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace editor_test
