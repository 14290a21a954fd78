// The building editor's model: a new building, layer, row and column operations, the layer
// shading, painting, undo and redo, the fields' bounds, and saving and loading.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/files/files.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using cobbleton::BlockType;
using cobbleton::BuildingEditor;
using View = BuildingEditor::View;
using Mode = BuildingEditor::Mode;

// Reads the colour now on the block's renderer, which layer shading may have darkened. The tests
// compare it with BlockTint, the block's own colour, to see how much shading was applied.
engine::Colour LookOf(const cobbleton::Block* b) {
  return b->Owner().GetComponentInChildren<engine::MeshRenderer>(true)->colour;
}

// --- a new building -----------------------------------------------------------------------------

TEST_F(EditorTest, NewBuildingHasItsDiggableLayersBaseAndOneEmptyBuildingLayer) {
  // The arguments are width, depth and diggable layers. Two diggable layers, the base and one
  // building layer give the four layers expected below.
  Start(3, 2, 2);
  ASSERT_EQ(editor->LayerCount(), 4);
  EXPECT_EQ(editor->DiggabbleLayerCount(), 2);
  EXPECT_EQ(editor->BuildableLayerCount(), 1);
  EXPECT_EQ(editor->EditLayer(), 1);
  EXPECT_FLOAT_EQ(made.editCamera->orthographicSize, 4);
  struct Expected {
    int number;
    BlockType type;
    bool active;
  };
  // BlockAt takes a storage index and At takes a layer number. Storage runs from the farthest
  // diggable layer upwards, so the index is the number plus the diggable count: -2 is index 0, the
  // base is 2 and building layer 1 is 3.
  const Expected layers[] = {{-2, BlockType::Diggable, false}, {-1, BlockType::Diggable, false},
                             {0, BlockType::Base, true}, {1, BlockType::Empty, true}};
  for (int i = 0; i < 4; ++i) {
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 2; ++y) {
        const cobbleton::Block* b = editor->BlockAt(i, x, y);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->gridPosition, (cobbleton::GridPos{x, y, layers[i].number})) << "index " << i;
        EXPECT_EQ(b->Type, layers[i].type) << "index " << i;
        // The building opens in the building view, so the diggable layers exist but are inactive.
        EXPECT_EQ(b->Owner().ActiveSelf(), layers[i].active) << "index " << i;
        // Diggable layer -k and building layer k share height k; a block stands on its cell's floor.
        EXPECT_FLOAT_EQ(b->Owner().transform.LocalPosition().y, static_cast<float>(std::abs(layers[i].number)) - 0.5f);
      }
  }
  // Cells are one unit apart and centred on the origin, so a cell sits at its index minus (count -
  // 1) / 2. For width 3 that gives -1 to 1, and for depth 2 it gives -0.5 to 0.5.
  const engine::Vec3 first = At(1, 0, 0)->Owner().transform.LocalPosition();
  const engine::Vec3 last = At(1, 2, 1)->Owner().transform.LocalPosition();
  EXPECT_FLOAT_EQ(first.x, -1);
  EXPECT_FLOAT_EQ(first.z, -0.5f);
  EXPECT_FLOAT_EQ(last.x, 1);
  EXPECT_FLOAT_EQ(last.z, 0.5f);
}

TEST_F(EditorTest, FreshBuildingSavesEveryCellOfEveryLayer) {
  Start(3, 2, 2);
  const cobbleton::BuildingData data = editor->GetData();
  EXPECT_EQ(data.LayerCount, 4);
  // Four layers of 3 x 2 cells make 24 blocks. Empty cells are written too, so a layer always
  // takes six entries here.
  ASSERT_EQ(data.Blocks.size(), 24u);
  // Blocks are saved layer by layer from the lowest number, so entries 0, 6, 12 and 18 are the
  // first of their layers.
  EXPECT_EQ(data.Blocks[0].GridZ, -2);
  EXPECT_EQ(data.Blocks[6].GridZ, -1);
  EXPECT_EQ(data.Blocks[12].GridZ, 0);
  EXPECT_EQ(data.Blocks[18].GridZ, 1);
  // ValidateBuilding returns the problems it found, so an empty result means the data is well
  // formed.
  EXPECT_TRUE(cobbleton::ValidateBuilding(data, lookup.get()).empty());
}

// --- layers ---------------------------------------------------------------------------------------

TEST_F(EditorTest, InsertingABuildingLayerMovesTheEditedLayerAndThoseAboveUp) {
  Start(2, 2, 1);
  editor->AddLayer();
  editor->AddLayer();  // building layers 1 .. 3
  editor->ChangeEditingLayer(2);
  // The brick marks the layer being edited and the plank the one above it. They sit in different
  // cells, so a mix-up of layers or of cells would show.
  Paint("brick", {{0, 0}});
  editor->ChangeEditingLayer(3);
  Paint("plank", {{1, 1}});
  editor->ChangeEditingLayer(2);
  ASSERT_TRUE(editor->CanInsertLayer());
  editor->InsertLayer();
  EXPECT_EQ(editor->BuildableLayerCount(), 4);
  // The edited number stays at 2, but that number now belongs to the new empty layer; the brick
  // went to 3 and the plank to 4.
  EXPECT_EQ(editor->EditLayer(), 2);
  EXPECT_EQ(NameAt(2, 0, 0), "empty");
  EXPECT_EQ(NameAt(3, 0, 0), "brick");
  EXPECT_EQ(NameAt(4, 1, 1), "plank");
  // Grid position and height must both follow the move, because saving and drawing depend on them
  // separately. Layer 4 stands at 4 - 0.5 = 3.5.
  EXPECT_EQ(At(3, 0, 0)->gridPosition.z, 3);
  EXPECT_FLOAT_EQ(At(4, 1, 1)->Owner().transform.LocalPosition().y, 3.5f);
}

TEST_F(EditorTest, InsertingADiggableLayerMovesTheEditedLayerAndThoseAboveItAway) {
  Start(2, 2, 2);
  editor->SwapView();  // edits -2
  Paint("stone", {{0, 1}});
  // In the diggable view the argument is the distance from the base, so 1 selects layer -1 and not
  // building layer 1.
  editor->ChangeEditingLayer(1);
  Paint("clay", {{1, 0}});
  ASSERT_TRUE(editor->CanInsertLayer());
  editor->InsertLayer();
  EXPECT_EQ(editor->DiggabbleLayerCount(), 3);
  EXPECT_EQ(editor->EditLayer(), -1);
  // The new layer takes number -1, next to the base. Clay goes from -1 to -2 and stone from -2 to
  // -3, while the base keeps number 0.
  EXPECT_EQ(NameAt(-1, 1, 0), "empty");
  EXPECT_EQ(NameAt(-2, 1, 0), "clay");
  EXPECT_EQ(NameAt(-3, 0, 1), "stone");
  EXPECT_EQ(At(-3, 0, 1)->gridPosition.z, -3);
  EXPECT_FLOAT_EQ(At(-1, 1, 0)->Owner().transform.LocalPosition().y, 0.5f);
  EXPECT_EQ(NameAt(0, 0, 0), "base");
}

TEST_F(EditorTest, RemovingALayerMovesTheOthersBackAndKeepsTheirBlocks) {
  Start(2, 2, 1);
  editor->AddLayer();
  editor->AddLayer();
  editor->ChangeEditingLayer(3);
  Paint("glass", {{1, 0}});
  editor->ChangeEditingLayer(1);
  Paint("brick", {{0, 0}});
  // Layer 2 is empty and lies between the two marked layers. Removing it must leave the brick
  // below alone and bring the glass down from 3 to 2.
  editor->ChangeEditingLayer(2);
  editor->RemoveLayer();
  EXPECT_EQ(editor->BuildableLayerCount(), 2);
  EXPECT_EQ(NameAt(1, 0, 0), "brick");
  EXPECT_EQ(NameAt(2, 1, 0), "glass");
  EXPECT_EQ(At(2, 1, 0)->gridPosition.z, 2);
  editor->RemoveLayer();  // the top one while editing it: the edited layer comes down with it
  EXPECT_EQ(editor->EditLayer(), 1);
  EXPECT_EQ(NameAt(1, 0, 0), "brick");
}

// Removing the last layer of a view, or working on diggable layers that do not exist, would
// leave the building without a layer of its kind (or act on a layer that is not there).
struct LayerGuardCase {
  const char* name;
  // Number of diggable layers passed to Start.
  int diggable;
  // Building layers added to the one that a new building already has.
  int extraBuildingLayers;
  bool diggableView;
  // The answers expected before any layer is removed or inserted.
  bool canInsert, canRemove;
};

class LayerGuards : public EditorTest, public ::testing::WithParamInterface<LayerGuardCase> {};

TEST_P(LayerGuards, RefuseWhatWouldLeaveNoLayer) {
  const LayerGuardCase& c = GetParam();
  // The flags are read first, then the operations are called whatever the flags say. This shows
  // that RemoveLayer and InsertLayer guard themselves and do not rely on the caller asking first.
  Start(2, 2, c.diggable);
  for (int i = 0; i < c.extraBuildingLayers; ++i) editor->AddLayer();
  if (c.diggableView) editor->SwapView();
  const int layers = editor->LayerCount(), d = editor->DiggabbleLayerCount();
  EXPECT_EQ(editor->CanInsertLayer(), c.canInsert);
  EXPECT_EQ(editor->CanRemoveLayer(), c.canRemove);
  editor->RemoveLayer();
  if (!c.canRemove) {
    EXPECT_EQ(editor->LayerCount(), layers);
    EXPECT_EQ(editor->DiggabbleLayerCount(), d);
  }
  // Counted again because an allowed removal has changed the number of layers; the insert is
  // judged against this value.
  const int afterRemove = editor->LayerCount();
  editor->InsertLayer();
  if (!c.canInsert) {
    EXPECT_EQ(editor->LayerCount(), afterRemove);
  }
  EXPECT_GE(editor->BuildableLayerCount(), 1);
  // Zero diggable layers are valid only when the building started with none. Otherwise one must
  // survive, as with two_diggable_layers, which drops to 1 and is then inserted into.
  EXPECT_GE(editor->DiggabbleLayerCount(), c.diggable == 0 ? 0 : 1);
  EXPECT_TRUE(cobbleton::ValidateBuilding(editor->GetData(), lookup.get()).empty());
}

// A single layer may be inserted into but not removed. Only the diggable view without diggable
// layers refuses both, since there the edited layer is the base.
INSTANTIATE_TEST_SUITE_P(
    Editor, LayerGuards,
    ::testing::Values(LayerGuardCase{"one_building_layer", 1, 0, false, true, false},
                      LayerGuardCase{"two_building_layers", 1, 1, false, true, true},
                      LayerGuardCase{"one_diggable_layer", 1, 0, true, true, false},
                      LayerGuardCase{"two_diggable_layers", 2, 0, true, true, true},
                      LayerGuardCase{"no_diggable_layers", 0, 0, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, AddingADiggableLayerWithNoneStartsTheMound) {
  Start(2, 2, 0);
  editor->SwapView();
  // With no diggable layer to edit, the view falls back to the base, layer 0. AddLayer still works
  // from there, though InsertLayer does not, and the new layer becomes -1.
  EXPECT_EQ(editor->EditLayer(), 0);
  editor->AddLayer();
  EXPECT_EQ(editor->DiggabbleLayerCount(), 1);
  EXPECT_EQ(editor->EditLayer(), -1);
  EXPECT_EQ(NameAt(0, 0, 0), "base");
  EXPECT_TRUE(cobbleton::ValidateBuilding(editor->GetData(), lookup.get()).empty());
}

// --- rows and columns -----------------------------------------------------------------------------

TEST_F(EditorTest, InsertingABottomRowMovesEveryCellUpByOne) {
  Start(3, 2, 1);
  Paint("brick", {{1, 0}});
  // False adds the row at y = 0, so the brick moves from (1, 0) to (1, 1); true adds it at the
  // high end.
  editor->InsertRow(false);
  EXPECT_EQ(editor->DimensionsY(), 3);
  EXPECT_EQ(NameAt(1, 1, 1), "brick");
  EXPECT_EQ(At(1, 1, 1)->gridPosition, (cobbleton::GridPos{1, 1, 1}));
  // With three rows the offset is 1, so row 1 lies at 0 and the new row 0 at -1.
  EXPECT_FLOAT_EQ(At(1, 1, 1)->Owner().transform.LocalPosition().z, 0);
  // The new row runs through every layer and is filled to suit its kind: empty cells for building,
  // base blocks for the base and soil for the mound.
  EXPECT_EQ(NameAt(1, 1, 0), "empty");
  EXPECT_FLOAT_EQ(At(1, 1, 0)->Owner().transform.LocalPosition().z, -1);
  EXPECT_EQ(NameAt(0, 1, 0), "base");
  EXPECT_EQ(NameAt(-1, 1, 0), "soil");
  EXPECT_TRUE(cobbleton::ValidateBuilding(editor->GetData(), lookup.get()).empty());
}

// An odd count halves to a fraction: the cells stay a whole step apart and centred.
TEST_F(EditorTest, InsertingARowIntoAnOddGridPlacesItHalfACellOut) {
  Start(3, 3, 1);
  Paint("brick", {{2, 2}});
  // Added at the high end, so the brick keeps its index 2 and only its position shifts.
  editor->InsertRow(true);
  EXPECT_EQ(editor->DimensionsY(), 4);
  EXPECT_EQ(NameAt(1, 2, 2), "brick");
  // Four rows are offset by (4 - 1) / 2 = 1.5, so row 3 lies at 1.5 and row 0 at -1.5.
  // Whole-number division would give an offset of 1 and leave the grid off centre.
  EXPECT_FLOAT_EQ(At(1, 2, 3)->Owner().transform.LocalPosition().z, 1.5f);
  EXPECT_FLOAT_EQ(At(1, 2, 2)->Owner().transform.LocalPosition().z, 0.5f);
  EXPECT_FLOAT_EQ(At(1, 0, 0)->Owner().transform.LocalPosition().z, -1.5f);
}

TEST_F(EditorTest, InsertingColumnsKeepsEveryBlockWhereItWas) {
  Start(2, 2, 1);
  Paint("plank", {{0, 1}});
  // For columns true means the low end, x = 0, the opposite of InsertRow, where true means the
  // high end.
  editor->InsertColumn(true);
  editor->InsertColumn(false);
  EXPECT_EQ(editor->DimensionsX(), 4);
  EXPECT_EQ(NameAt(1, 1, 1), "plank");
  EXPECT_EQ(At(1, 1, 1)->gridPosition.x, 1);
  // The plank's index went from 0 to 1 while the offset grew from 0.5 to 1.5, so it still stands
  // at -0.5.
  EXPECT_FLOAT_EQ(At(1, 1, 1)->Owner().transform.LocalPosition().x, -0.5f);
  EXPECT_EQ(NameAt(1, 0, 1), "empty");
  EXPECT_EQ(NameAt(1, 3, 1), "empty");
  EXPECT_TRUE(cobbleton::ValidateBuilding(editor->GetData(), lookup.get()).empty());
}

TEST_F(EditorTest, ARewardMovesWithItsBlock) {
  Start(2, 2, 1);
  Paint("brick", {{0, 0}});
  editor->SetSelected(&Reward("star"));
  Drag({{0, 0}});
  // The pointer is kept to show later that the same reward object was moved along with the block,
  // not replaced by a new one.
  cobbleton::RewardObject* star = At(1, 0, 0)->linkedReward.Get();
  ASSERT_NE(star, nullptr);
  editor->InsertColumn(true);
  const engine::Vec3 block = At(1, 1, 0)->Owner().transform.LocalPosition();
  EXPECT_EQ(At(1, 1, 0)->linkedReward.Get(), star);
  EXPECT_FLOAT_EQ(star->GetTransform().LocalPosition().x, block.x);
  // The reward has a position of its own, 1.5 above the block's, so it has to be moved whenever
  // the block is.
  EXPECT_FLOAT_EQ(star->GetTransform().LocalPosition().y, block.y + 1.5f);
}

// --- the layers shown -------------------------------------------------------------------------------

TEST_F(EditorTest, BuildingLayersBelowTheEditedOneDarkenWithDistance) {
  Start(1, 1, 1);
  for (int i = 0; i < 3; ++i) editor->AddLayer();
  // Every building layer gets the same plank, so differences in colour can come only from the
  // shading.
  for (int n = 1; n <= 4; ++n) {
    editor->ChangeEditingLayer(static_cast<float>(n));
    Paint("plank", {{0, 0}});
  }
  editor->ChangeEditingLayer(3);
  const engine::Colour own = At(3, 0, 0)->BlockTint();
  EXPECT_FALSE(At(4, 0, 0)->Owner().ActiveSelf());
  EXPECT_TRUE(engine::NearlyEqual(LookOf(At(3, 0, 0)), own));
  // Brightness halves with each layer below the edited one: with layer 3 edited, layer 2 shows 0.5
  // of its colour and layer 1 shows 0.25. Layers above are hidden.
  EXPECT_NEAR(LookOf(At(2, 0, 0)).r, own.r * 0.5f, 1e-5);
  EXPECT_NEAR(LookOf(At(1, 0, 0)).g, own.g * 0.25f, 1e-5);
  EXPECT_TRUE(At(0, 0, 0)->Owner().ActiveSelf());  // the base is not the view's to hide
}

TEST_F(EditorTest, DiggableLayersNearerTheBaseDarkenAndThoseAboveHide) {
  Start(1, 1, 3);
  editor->SwapView();
  editor->ChangeEditingLayer(2);  // layer -2, index 1
  Frames(1);
  EXPECT_EQ(editor->EditLayer(), -2);
  const engine::Colour nearer = At(-1, 0, 0)->BlockTint();
  EXPECT_TRUE(At(-1, 0, 0)->Owner().ActiveSelf());
  // One step towards the base already gives a quarter of the colour here, where the building view
  // gives a half. The farther layer -3 is hidden, as it lies higher and would cover the edited
  // one.
  EXPECT_NEAR(LookOf(At(-1, 0, 0)).r, nearer.r * 0.25f, 1e-5);
  EXPECT_TRUE(engine::NearlyEqual(LookOf(At(-2, 0, 0)), At(-2, 0, 0)->BlockTint()));
  EXPECT_FALSE(At(-3, 0, 0)->Owner().ActiveSelf());
  EXPECT_FALSE(At(1, 0, 0)->Owner().ActiveSelf());  // building layers are hidden in this view
}

// --- events, views and modes -----------------------------------------------------------------------

TEST_F(EditorTest, LayerViewAndModeChangesAreAnnounced) {
  std::vector<std::pair<int, View>> layers;
  std::vector<View> views;
  std::vector<Mode> modes;
  // The handlers are added before Start, so they also hear what it announces. The checks on layers
  // and views therefore look only at the ends of the lists.
  editor->OnLayersUpdated.Add([&](int n, View v) { layers.push_back({n, v}); });
  editor->OnViewUpdated.Add([&](View v) { views.push_back(v); });
  editor->OnModeUpdated.Add([&](Mode m) { modes.push_back(m); });
  Start(2, 2, 2);
  editor->AddLayer();
  editor->SwapView();
  editor->SwapMode();
  EXPECT_EQ(layers.back(), (std::pair<int, View>{-2, View::Diggable}));
  // The entry before the last must come from AddLayer. That also shows that SwapView announced the
  // layer once and SwapMode not at all.
  EXPECT_EQ(layers[layers.size() - 2], (std::pair<int, View>{2, View::Buildable}));
  EXPECT_EQ(views.back(), View::Diggable);
  // The whole list is compared, so starting a building must not announce a mode.
  EXPECT_EQ(modes, std::vector<Mode>{Mode::Preview});
  EXPECT_FALSE(made.editCamera->Enabled());
  EXPECT_TRUE(made.previewCamera->Enabled());
  // Preview shows the whole mound with its own colours.
  EXPECT_TRUE(At(-2, 0, 0)->Owner().ActiveSelf());
  EXPECT_TRUE(engine::NearlyEqual(LookOf(At(-1, 0, 0)), At(-1, 0, 0)->BlockTint()));
  editor->SwapMode();
  EXPECT_TRUE(made.editCamera->Enabled());
  EXPECT_FALSE(made.previewCamera->Enabled());
}

// --- painting ---------------------------------------------------------------------------------------

TEST_F(EditorTest, ADragPaintsEachCellItCrossesOnce) {
  Start(3, 3, 1);
  editor->SetSelected(&Named("brick"));
  std::vector<cobbleton::Block*> placed;
  // Repeated cells stand for frames in which the pointer stays still. The button is held in all
  // five inputs, so they form one stroke.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}}) {
    BuildingEditor::PaintInput in;
    in.cell = cobbleton::GridPos{x, y, 1};
    in.left = true;
    editor->Paint(in);
    placed.push_back(At(1, x, y));
  }
  // Equal pointers mean that the block was left in place; painting again would have put a new
  // object in the cell.
  EXPECT_EQ(placed[0], placed[1]);  // held still: painted once
  EXPECT_EQ(placed[2], placed[3]);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(NameAt(1, x, 0), "brick");
  EXPECT_EQ(NameAt(1, 0, 1), "empty");
  // The next painter is ready under the pointer, named as its template.
  ASSERT_NE(editor->PreviewBlock(), nullptr);
  EXPECT_EQ(editor->PreviewBlock()->Owner().Name(), "brick");
  // The preview must be a different object from the block just placed, or moving the preview would
  // move a block of the building.
  EXPECT_NE(editor->PreviewBlock(), At(1, 2, 0));
}

TEST_F(EditorTest, NothingIsPaintedWithoutASelectionOrOverAPanel) {
  Start(2, 2, 1);
  // Nothing has been selected yet, so the stroke has no block to place.
  Drag({{0, 0}});
  EXPECT_EQ(NameAt(1, 0, 0), "empty");
  editor->SetSelected(&Named("brick"));
  BuildingEditor::PaintInput in;
  in.cell = cobbleton::GridPos{1, 1, 1};
  in.left = true;
  in.overInterface = true;
  editor->Paint(in);
  EXPECT_EQ(NameAt(1, 1, 1), "empty");
  // Refused painting must not leave an empty undo step behind either.
  EXPECT_FALSE(editor->CanUndo());
}

TEST_F(EditorTest, TheRightButtonErasesToAnEmptyCell) {
  Start(2, 1, 1);
  Paint("brick", {{0, 0}, {1, 0}});
  // The second argument means the right button. It erases although the brick is still selected.
  Drag({{1, 0}}, true);
  EXPECT_EQ(NameAt(1, 0, 0), "brick");
  EXPECT_EQ(NameAt(1, 1, 0), "empty");
}

TEST_F(EditorTest, RewardsGoOnlyIntoBlocksThatAreWorked) {
  Start(2, 1, 1);
  Paint("brick", {{1, 0}});
  editor->SetSelected(&Reward("gold chest"));
  editor->ChangeEditingLayer(1);
  // The refusal on the empty cell must not end the stroke: the same drag goes on to the brick and
  // places the chest there.
  Drag({{0, 0}, {1, 0}});  // an empty cell, then a brick
  EXPECT_EQ(At(1, 0, 0)->linkedReward.Get(), nullptr);
  const cobbleton::RewardObject* chest = At(1, 1, 0)->linkedReward.Get();
  ASSERT_NE(chest, nullptr);
  EXPECT_FLOAT_EQ(chest->GetTransform().LocalPosition().y, At(1, 1, 0)->Owner().transform.LocalPosition().y + 1.5f);
}

TEST_F(EditorTest, TheBaseTakesNoReward) {
  Start(2, 1, 0);
  editor->SwapView();  // no diggable layers: the view starts at the base
  ASSERT_EQ(editor->EditLayer(), 0);
  editor->SetSelected(&Reward("gem"));
  // The whole building is compared, so a change to another cell would be noticed as well.
  const auto before = editor->GetData();
  Drag({{0, 0}});
  EXPECT_EQ(editor->GetData(), before);
  EXPECT_FALSE(editor->CanUndo());
}

TEST_F(EditorTest, RTurnsThePainterAndTheTurnCarriesOver) {
  Start(2, 1, 1);
  editor->SetSelected(&Named("door"));
  // This input sets only the turn, so the painter rotates by 90 degrees before anything is placed.
  BuildingEditor::PaintInput turn;
  turn.turn = true;
  editor->Paint(turn);
  Drag({{0, 0}});
  EXPECT_FLOAT_EQ(At(1, 0, 0)->GetData().Rotation, 90);
  // No second turn is given; the painter that follows the placed door must take over its 90
  // degrees.
  Drag({{1, 0}});
  EXPECT_FLOAT_EQ(At(1, 1, 0)->GetData().Rotation, 90);
}

TEST_F(EditorTest, APickedColourTintsWhatIsPaintedNext) {
  Start(2, 1, 1);
  editor->SetSelected(&Named("brick"));
  editor->SetTint(engine::Colour{0, 0.5f, 1, 1});
  ASSERT_NE(editor->PreviewBlock(), nullptr);
  Drag({{0, 0}});
  // Channels are written as two hex digits in the order red, green, blue, alpha. For 0.5 the value
  // is 127.5, which rounds up to 128, or 80 in hex.
  EXPECT_EQ(At(1, 0, 0)->GetData().hexColour, "0080FFFF");
  // Without a picked colour a block keeps its template's.
  EXPECT_EQ(editor->SelectedBlock()->name, "brick");
}

TEST_F(EditorTest, ThePointerRayFindsTheCellOfTheEditedLayer) {
  Start(3, 2, 1);
  editor->AddLayer();  // edits layer 2
  const engine::Vec3 down{0, -1, 0};
  // Width 3 puts the grid's edges at x = -1.5 and 1.5, and depth 2 puts them at z = -1 and 1. The
  // x of 1.2 is 2.7 cells from the left edge, which is column 2.
  EXPECT_EQ(editor->CellUnderRay({-1, 10, -0.5f}, down), (cobbleton::GridPos{0, 0, 2}));
  EXPECT_EQ(editor->CellUnderRay({1.2f, 10, 0.4f}, down), (cobbleton::GridPos{2, 1, 2}));
  // Exactly on the edge the count comes to 3, one past the last column, and must still give column
  // 2. At 1.6 the ray is outside.
  EXPECT_EQ(editor->CellUnderRay({1.5f, 10, 1.0f}, down), (cobbleton::GridPos{2, 1, 2}));  // the outer edge
  EXPECT_EQ(editor->CellUnderRay({1.6f, 10, 0}, down), std::nullopt);
  // A ray going up from above the layer does not meet it, so there is no cell.
  EXPECT_EQ(editor->CellUnderRay({0, 10, 0}, {0, 1, 0}), std::nullopt);
  // Through the edit camera: the middle of the picture is the middle of the grid, and the
  // picture's top is the grid's first row.
  engine::Vec3 origin, direction;
  made.editCamera->ViewportRay({0.5f, 0.5f}, 1, origin, direction);
  const auto middle = editor->CellUnderRay(origin, direction);
  ASSERT_TRUE(middle);
  // Only x is checked, because with two rows the middle of the picture lies on the line between
  // them.
  EXPECT_EQ(middle->x, 1);
  // Slightly above the middle settles the row: it is 0, so low y is at the top of the picture.
  made.editCamera->ViewportRay({0.5f, 0.55f}, 1, origin, direction);
  EXPECT_EQ(editor->CellUnderRay(origin, direction), (cobbleton::GridPos{1, 0, 2}));
}

// --- undo ----------------------------------------------------------------------------------------------

TEST_F(EditorTest, UndoTakesBackAWholeStrokeAndRedoPutsItBack) {
  Start(3, 1, 1);
  const cobbleton::BuildingData fresh = editor->GetData();
  // The second visit to (1, 0) must not be remembered as the state before the stroke, or undo
  // would bring back a brick instead of the empty cell.
  Paint("brick", {{0, 0}, {1, 0}, {2, 0}, {1, 0}});  // back over a cell painted in the same stroke
  const cobbleton::BuildingData bricks = editor->GetData();
  editor->SetSelected(&Reward("gem"));
  Drag({{1, 0}});
  Drag({{2, 0}}, true);
  const cobbleton::BuildingData last = editor->GetData();
  // Three strokes were made: bricks, gem and erasing. They come back in reverse order, one for
  // each Undo, and a fourth call returns false.
  ASSERT_TRUE(editor->Undo());
  EXPECT_EQ(NameAt(1, 2, 0), "brick");
  ASSERT_TRUE(editor->Undo());
  EXPECT_EQ(editor->GetData(), bricks);  // the gem is gone, the brick kept
  ASSERT_TRUE(editor->Undo());
  EXPECT_EQ(editor->GetData(), fresh);
  EXPECT_FALSE(editor->Undo());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(editor->Redo()) << i;
  EXPECT_EQ(editor->GetData(), last);
  EXPECT_FALSE(editor->Redo());
}

TEST_F(EditorTest, UndoTakesBackLayerRowAndColumnOperations) {
  Start(2, 2, 2);
  Paint("brick", {{1, 1}});
  const cobbleton::BuildingData painted = editor->GetData();
  editor->AddLayer();
  editor->InsertRow(false);
  editor->InsertColumn(true);
  editor->SwapView();
  editor->RemoveLayer();
  // Four steps are undone for five calls, because SwapView changes no blocks and makes no step of
  // its own. The painted brick stays, being an earlier step.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(editor->Undo()) << i;
  EXPECT_EQ(editor->GetData(), painted);
  // Undo also restores the view and the edited layer that belonged to the step, although the last
  // operation was made in the diggable view.
  EXPECT_EQ(editor->CurrentView(), View::Buildable);
  EXPECT_EQ(editor->EditLayer(), 1);
  // A new change after an undo forgets what was undone.
  Paint("plank", {{0, 0}});
  EXPECT_FALSE(editor->CanRedo());
}

// --- the fields --------------------------------------------------------------------------------------

struct FieldCase {
  const char* name;
  const char* text;
  // Whether the setter should accept the text.
  bool taken;
};

class DimensionField : public EditorTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(DimensionField, TakesOnlyWholeNumbersWithinTheFileBounds) {
  const FieldCase& c = GetParam();
  // A known value goes in first, so that a refused text has something to leave unchanged. The
  // setters return an empty string on success and the reason otherwise.
  ASSERT_EQ(editor->SetXDimensions("4"), "");
  const std::string why = editor->SetXDimensions(c.text);
  EXPECT_EQ(why.empty(), c.taken) << why;
  ASSERT_EQ(editor->SetYDimensions("1"), "");
  ASSERT_EQ(editor->SetDiggableLayerCount("0"), "");
  ASSERT_TRUE(editor->StartBuilding());
  // std::stoi runs only for accepted texts; for the empty or the huge one it would throw.
  EXPECT_EQ(editor->DimensionsX(), c.taken ? std::stoi(c.text) : 4);  // a refused text keeps the old value
}

// The cases sit on both sides of the bounds 1 and 64. A lenient parser such as std::stoi would
// read "2.5" as 2 and " 3" as 3, and the huge number does not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(Editor, DimensionField,
                         ::testing::Values(FieldCase{"one", "1", true}, FieldCase{"sixty_four", "64", true},
                                           FieldCase{"zero", "0", false}, FieldCase{"sixty_five", "65", false},
                                           FieldCase{"negative", "-3", false}, FieldCase{"fraction", "2.5", false},
                                           FieldCase{"comma", "1,5", false}, FieldCase{"empty", "", false},
                                           FieldCase{"spaced", " 3", false}, FieldCase{"huge", "99999999999999999999", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, DiggableLayersTakeZeroToThirtyTwo) {
  EXPECT_EQ(editor->SetDiggableLayerCount("0"), "");
  EXPECT_EQ(editor->SetDiggableLayerCount("32"), "");
  // The refused 33 leaves 32 in place, which the started building confirms below.
  const std::string why = editor->SetDiggableLayerCount("33");
  EXPECT_NE(why.find("must be ≤ 32"), std::string::npos) << why;
  ASSERT_EQ(editor->SetXDimensions("1"), "");
  ASSERT_EQ(editor->SetYDimensions("1"), "");
  ASSERT_TRUE(editor->StartBuilding());
  EXPECT_EQ(editor->DiggabbleLayerCount(), 32);
}

// "1,5" must not become 15 (nor 1): a comma is no decimal point whatever the locale.
TEST_F(EditorTest, RewardAmountsParseStrictlyWithAPoint) {
  EXPECT_EQ(editor->SetRewardAmount("1.5"), "");
  EXPECT_FLOAT_EQ(editor->RewardAmount(), 1.5f);
  // A usual float parser would take "1e3" and "nan", and would read the start of "15abc" and
  // "1,5". The amount must stay at 1.5 after each of them.
  for (const char* bad : {"1,5", "15abc", "", "-2", "1e3", "nan"}) {
    const std::string why = editor->SetRewardAmount(bad);
    EXPECT_FALSE(why.empty()) << bad;
    EXPECT_FLOAT_EQ(editor->RewardAmount(), 1.5f) << bad;
  }
  EXPECT_NE(editor->SetRewardAmount("1,5").find("\"1,5\""), std::string::npos);
}

TEST_F(EditorTest, FileNamesAreNamesNotPaths) {
  ASSERT_EQ(editor->SetFilename("cabin"), "");
  // Both slashes are refused on every platform, and ".." is refused even inside a name, as in
  // "a..b".
  for (const char* bad : {"../cabin", "sub/cabin", "sub\\cabin", "..", ".", "", "ca\nbin", "a..b"}) {
    EXPECT_FALSE(editor->SetFilename(bad).empty()) << bad;
    EXPECT_EQ(editor->Filename(), "cabin") << bad;
  }
}

// --- saving and loading ------------------------------------------------------------------------------

TEST_F(EditorTest, SavedBuildingLoadsAndSavesAgainByteForByte) {
  Start(3, 2, 2);
  editor->AddLayer();
  Paint("brick", {{0, 0}, {1, 0}, {2, 0}});
  // These channels are 51, 102 and 153 of 255, whole numbers, so the colour passes through its hex
  // form without rounding.
  editor->SetTint(engine::Colour{0.2f, 0.4f, 0.6f, 1});
  Drag({{0, 1}});
  editor->SetSelected(&Reward("star"));
  editor->SetRewardType(static_cast<int>(cobbleton::RewardType::XP));
  ASSERT_EQ(editor->SetRewardAmount("12.5"), "");
  // AddLayer moved editing to layer 2, so the star lands there; the bomb goes on layer -2. The
  // layer number tells them apart in the loop at the end.
  Drag({{1, 0}});
  editor->SwapView();
  Paint("stone", {{2, 1}});
  editor->SetSelected(&Reward("bomb"));
  editor->SetRewardType(static_cast<int>(cobbleton::RewardType::Bomb));
  Drag({{2, 1}});
  ASSERT_EQ(editor->SetFilename("cabin"), "");
  ASSERT_TRUE(editor->Save());
  const auto first = engine::Files::ReadAll(Saved("cabin"));
  ASSERT_TRUE(first);
  // It is a well-formed building by the validator's strict read.
  EXPECT_TRUE(cobbleton::CheckBuildingText(*first, lookup.get(), nullptr, cobbleton::ReadMode::Strict).empty());

  const auto files = editor->ListFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "cabin");
  ASSERT_TRUE(editor->Load(files[0]));
  Frames(1);
  EXPECT_EQ(editor->Filename(), "cabin");
  EXPECT_EQ(editor->EditLayer(), -2);  // the view kept: the farthest diggable layer
  // A second name keeps the first file, so the two texts can be compared. Equal bytes mean that
  // loading lost nothing that saving writes.
  ASSERT_EQ(editor->SetFilename("cabin-again"), "");
  ASSERT_TRUE(editor->Save());
  const auto second = engine::Files::ReadAll(Saved("cabin-again"));
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, *first);
  const auto data = cobbleton::BuildingManager::Load(*second);
  ASSERT_TRUE(data);
  int rewards = 0;
  for (const cobbleton::BlockData& b : data->Blocks) {
    if (!b.HasReward) continue;
    ++rewards;
    if (b.GridZ == 2) {
      EXPECT_EQ(b.RewardData.rewardType, cobbleton::RewardType::XP);
      EXPECT_FLOAT_EQ(b.RewardData.rewardValue, 12.5f);
    } else {
      EXPECT_EQ(b.GridZ, -2);
      EXPECT_EQ(b.RewardData.rewardType, cobbleton::RewardType::Bomb);
    }
  }
  // The count catches a reward that was lost or doubled, which the checks inside the loop would
  // miss.
  EXPECT_EQ(rewards, 2);
}

// The list of the setup screen is the folder Save writes to, not the game's own buildings.
TEST_F(EditorTest, TheFileListIsTheFolderSavedTo) {
  EXPECT_TRUE(editor->ListFiles().empty());
  Start(1, 1, 0);
  ASSERT_EQ(editor->SetFilename("hut"), "");
  ASSERT_TRUE(editor->Save());
  const auto files = editor->ListFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "hut");
}

TEST_F(EditorTest, SavingNeedsANameABuildingAndAWritableFolder) {
  engine::LogCapture log;
  EXPECT_FALSE(editor->Save());  // no building
  Start(1, 1, 0);
  EXPECT_FALSE(editor->Save());  // no name
  ASSERT_EQ(editor->SetFilename("hut"), "");
  std::filesystem::create_directories(folder.parent_path());
  // The target is a path where a plain file will stand, so no folder can be made there. This fails
  // whatever rights the user has, unlike a read-only folder.
  editor->folder = folder / "plain-file";
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "plain-file") << "x"; }
  EXPECT_FALSE(editor->Save());
}

TEST_F(EditorTest, AMalformedFileIsRefusedAndTheBuildingKept) {
  Start(2, 2, 1);
  const cobbleton::BuildingData before = editor->GetData();
  engine::LogCapture log;
  cobbleton::BuildingData broken = before;
  // The building has 2 x 2 cells in 3 layers, so 12 blocks are needed and 11 are left.
  broken.Blocks.pop_back();
  EXPECT_FALSE(editor->Load({"broken", cobbleton::WriteBuilding(broken)}));
  EXPECT_FALSE(editor->Load({"garbage", "{not json"}));
  broken = before;
  // This text parses and has the right number of blocks, but the lookup knows no block 99.
  broken.Blocks[0].BlockID = 99;
  EXPECT_FALSE(editor->Load({"unknown", cobbleton::WriteBuilding(broken)}));
  // Load has to check the text before it replaces anything; a building half swapped on failure
  // would differ here.
  EXPECT_EQ(editor->GetData(), before);
}

}  // namespace
}  // namespace editor_test
