// What the editor's interface shows of the model: the layer slider's range and value, and the
// preview's turn by dragging.
#include <gtest/gtest.h>

#include "editor/preview_spin.h"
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
