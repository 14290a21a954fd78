// BuildingEditor: the model of the building editor. It holds one building as a stack of full
// layers of block objects (the diggable layers, the base layer, the building layers) under its
// own scene object, the edited layer, the mode (Edit or Preview) and view (Buildable or
// Diggable), and the block or reward chosen for painting. It creates a building from dimensions,
// inserts and removes layers, rows and columns, paints cells, undoes and redoes, and loads and
// saves building files through the BuildingManager.
//
// Nothing here knows a window: the interface (app/editor_ui.*) hands it the field texts, the
// button presses and, each frame, the pointer's cell and buttons (PaintInput); tests do the same.
//
// Terms. A layer's number is the file's GridZ: 0 the base, -1 .. -D the diggable layers (-1 next
// to the base), 1 .. B the building layers. Its index in the list is number + D.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "site/block_lookup.h"
#include "site/building_data.h"
#include "site/building_manager.h"

namespace cobbleton {

class Block;
class RewardObject;

class BuildingEditor : public engine::Component {
 public:
  BuildingEditor() { WantsUpdate(); }
  enum class Mode { Edit = 0, Preview = 1 };
  enum class View { Buildable = 0, Diggable = 1 };
  using LayerUpdate = engine::Event<int, View>;
  using ModeUpdate = engine::Event<Mode>;
  using ViewUpdate = engine::Event<View>;

  // Bounds of the setup screen's fields: each side as a building file allows, and at most half
  // of a file's layers as the mound (the rest is the base and the building).
  static constexpr int kMaxDiggableLayers = 32;
  // Undo steps kept; older ones are dropped, and so are they while the steps hold more block
  // records than kUndoRecords (a 64-cube building is 262144 of them), the latest step always kept.
  static constexpr std::size_t kUndoDepth = 100;
  static constexpr std::size_t kUndoRecords = 1'000'000;

  LayerUpdate OnLayersUpdated;  // (edited layer number, view), after layer changes
  ModeUpdate OnModeUpdated;
  ViewUpdate OnViewUpdated;

  // --- scene-set ---
  std::shared_ptr<const BlockLookup> blockInfo;
  // Template numbers of the base layer's block, a new diggable layer's block and an empty cell;
  // -1: the first template of that kind in the table.
  int baseBlock = -1, diggableBlock = -1, emptyBlock = -1;
  engine::Ref<engine::Camera> editCamera, previewCamera;
  // The folder Save writes to and the setup screen lists (ListFiles): one folder for both.
  std::filesystem::path folder;

  // --- set-up: each returns empty when taken, else why not (the old value stays) ---
  std::string SetXDimensions(std::string_view newX);
  std::string SetYDimensions(std::string_view newY);
  std::string SetDiggableLayerCount(std::string_view layerNum);
  // A plain name for the file, without folders or ".json".
  std::string SetFilename(std::string_view name);
  // A new building of the set dimensions; false (nothing changed) when the table lacks a base,
  // diggable or empty template.
  bool StartBuilding();
  // Loads a building file; false, with the reasons logged, when it is not a building this editor
  // can lay out (it must pass ValidateBuilding against the block table). The file's name becomes
  // the name Save writes to.
  bool Load(const TextAsset& file);
  // The building files of `folder`, sorted by name.
  [[nodiscard]] std::vector<TextAsset> ListFiles();

  // --- editing ---
  void AddLayer();
  [[nodiscard]] bool CanInsertLayer() const;
  void InsertLayer();
  [[nodiscard]] bool CanRemoveLayer() const;
  void RemoveLayer();
  void InsertRow(bool top);
  void InsertColumn(bool left);
  // The layer slider: the distance from the base (1 .. D or 1 .. B).
  void ChangeEditingLayer(float newLayer);
  void SwapMode();
  void SwapView();
  void SetSelected(const BlockTemplate* toSelect);
  void SetSelected(const RewardTemplate* toSelect);
  void ClearSelected();
  void SetTint(const engine::Colour& newTint);
  void SetRewardType(int newType);
  std::string SetRewardAmount(std::string_view amountString);
  // Writes the building as `filename`.json into `folder`. False (with a log line) when no name
  // is set, there is no building, or the file cannot be written.
  bool Save();

  // --- undo: painting strokes and layer, row and column operations ---
  bool Undo();
  bool Redo();
  [[nodiscard]] bool CanUndo() const { return !undoStack.empty(); }
  [[nodiscard]] bool CanRedo() const { return !redoStack.empty(); }

  // --- painting, once a frame in Edit mode ---
  struct PaintInput {
    std::optional<GridPos> cell;  // the cell under the pointer (CellUnderRay), none off the grid
    bool left = false;            // left button held
    bool right = false;           // right button held
    bool overInterface = false;   // the pointer is over a panel
    bool turn = false;            // R went down this frame
  };
  void Paint(const PaintInput& in);
  // The cell of the edited layer that a world-space ray meets, or none off the grid.
  [[nodiscard]] std::optional<GridPos> CellUnderRay(engine::Vec3 origin, engine::Vec3 direction) const;

  // --- reading the model ---
  [[nodiscard]] bool HasBuilding() const { return !blockMatrix.empty(); }
  [[nodiscard]] int BuildableLayerCount() const { return static_cast<int>(blockMatrix.size()) - diggableLayerCount - 1; }
  [[nodiscard]] int DiggabbleLayerCount() const { return diggableLayerCount; }
  [[nodiscard]] int LayerCount() const { return static_cast<int>(blockMatrix.size()); }
  [[nodiscard]] engine::Vec2 Dimensions() const { return {static_cast<float>(dimX), static_cast<float>(dimY)}; }
  [[nodiscard]] int DimensionsX() const { return dimX; }
  [[nodiscard]] int DimensionsY() const { return dimY; }
  [[nodiscard]] int EditLayer() const { return editLayer; }
  // What the setup fields hold for the next StartBuilding: x, y and diggable layers.
  [[nodiscard]] int SetupX() const { return setupX; }
  [[nodiscard]] int SetupY() const { return setupY; }
  [[nodiscard]] int SetupLayers() const { return setupD; }
  [[nodiscard]] Mode CurrentMode() const { return currentMode; }
  [[nodiscard]] View CurrentView() const { return currentView; }
  // The name Save writes to (the building manager's file name), empty when none is set.
  [[nodiscard]] std::string Filename() const;
  // The block at (x, y) of layer index `index`, or none outside the grid.
  [[nodiscard]] Block* BlockAt(int index, int x, int y) const;
  [[nodiscard]] Block* PreviewBlock() const { return previewBlock.Get(); }
  [[nodiscard]] RewardObject* PreviewReward() const { return previewReward.Get(); }
  [[nodiscard]] const BlockTemplate* SelectedBlock() const { return selectedBlock; }
  [[nodiscard]] const RewardTemplate* SelectedReward() const { return selectedReward; }
  [[nodiscard]] std::optional<engine::Colour> CurrentTint() const { return currentTint; }
  [[nodiscard]] float RewardAmount() const { return rewardAmount; }
  [[nodiscard]] RewardType CurrentRewardType() const { return currentRewardType; }
  // The building as Save writes it.
  [[nodiscard]] BuildingData GetData() const;
  // Local position of the block in (x, y) of layer `number` (the site's placement).
  [[nodiscard]] engine::Vec3 CellPosition(int x, int y, int number) const;

 protected:
  void Awake() override;
  // Shades the layers again once blocks shown for the first time have started (a block's start
  // puts its own colour back).
  void Update() override;

 private:
  // One layer: an object of its own under the editor's, which holds the layer's blocks and
  // their rewards (so that a layer, or the whole building, goes in one destroy), and its cells.
  struct Layer {
    engine::SceneObject* object = nullptr;
    std::vector<std::vector<Block*>> cells;  // [x][y]
  };
  // An undo step: the whole building before a layer, row or column change, or, for a stroke of
  // painting, only the cells it changed as they were.
  struct Snapshot {
    BuildingData data;
    bool stroke = false;
    std::vector<BlockData> cells;
    int editLayer = 0;
    View view = View::Buildable;
    [[nodiscard]] std::size_t Records() const { return stroke ? cells.size() : data.Blocks.size(); }
  };

  // The building manager of the scene; the editor adds one to its object when there is none.
  [[nodiscard]] BuildingManager* Files() const;
  [[nodiscard]] const BlockTemplate* DefaultTemplate(int chosen, BlockType type) const;
  Block* MakeBlock(const BlockTemplate& t, int x, int y, int number, bool buildMode, engine::SceneObject& parent);
  [[nodiscard]] engine::SceneObject& NewLayerObject();
  Layer MakeLayer(const BlockTemplate& t, int number, bool buildMode);
  // The default block of a new cell on layer index `index`.
  [[nodiscard]] const BlockTemplate* FillerFor(int index) const;
  void DestroyBlock(Block* b);
  void DestroyAll();
  // Gives every block of layer indices [from, to] its number (index - D) and place.
  void Renumber(int from, int to);
  void PlaceBlock(Block& b);
  void PlaceReward(RewardObject& r, const Block& b);
  // Lays out `data` (already validated) as the grid.
  void Build(const BuildingData& data);
  // A block made from a record (of a validated file), with its reward; none without a template.
  Block* MakeFromRecord(const BlockData& rec);
  void RefreshLayers();
  // The colours of RefreshLayers alone.
  void ShadeLayers();
  void ApplyView();
  void RaiseLayers() { OnLayersUpdated.Raise(editLayer, currentView); }
  [[nodiscard]] int EditIndex() const { return editLayer + diggableLayerCount; }
  // Records the state before a change, for Undo; a new change forgets what was undone.
  void Remember();
  // Records `cell` of the edited layer as it is before the stroke under way changes it.
  void RememberCell(const GridPos& cell);
  void Keep(Snapshot s);
  // Puts the building back as `s` holds it; returns the step that takes it back again.
  Snapshot Apply(const Snapshot& s);
  [[nodiscard]] Snapshot Current() const {
    Snapshot s;
    s.data = GetData();
    s.editLayer = editLayer;
    s.view = currentView;
    return s;
  }
  void PaintBlock(const GridPos& cell);
  void PaintReward(const GridPos& cell);
  void EraseCell(const GridPos& cell);
  void ShowPainters(bool show);
  void MovePainters(const GridPos& cell);
  void MakePreviewBlock(engine::Vec3 angles);
  void MakePreviewReward(engine::Vec3 angles);
  [[nodiscard]] engine::Colour TintFor(const BlockTemplate& t) const { return currentTint.value_or(t.colour); }

  std::vector<Layer> blockMatrix;
  int diggableLayerCount = 0;
  int dimX = 0, dimY = 0;  // of the grid
  // What the setup screen's fields hold for the next StartBuilding.
  int setupX = 5, setupY = 5, setupD = 2;
  int editLayer = 0;
  const BlockTemplate* selectedBlock = nullptr;
  const RewardTemplate* selectedReward = nullptr;
  engine::Ref<Block> previewBlock;
  engine::Ref<RewardObject> previewReward;
  std::optional<GridPos> previousGPos;
  // The painting colour; none: each block keeps its template's own colour.
  std::optional<engine::Colour> currentTint;
  Mode currentMode = Mode::Edit;
  View currentView = View::Buildable;
  float rewardAmount = 0;
  RewardType currentRewardType = RewardType::GoldAmount;
  std::vector<Snapshot> undoStack, redoStack;
  bool strokeRemembered = false;  // the drag under way has its undo step
  bool shadePending = false;
};

// The layer slider of a view: the distance from the base, 1 .. D in the mound view and 1 .. B in
// the building view, at the edited layer (a range of 0 .. 0 when the mound has no layer).
struct LayerSliderState {
  int min = 1, max = 1, value = 1;
  bool operator==(const LayerSliderState&) const = default;
};
[[nodiscard]] LayerSliderState LayerSlider(const BuildingEditor& editor);

[[nodiscard]] const char* ModeName(BuildingEditor::Mode m);
[[nodiscard]] const char* ViewName(BuildingEditor::View v);

}  // namespace cobbleton
