/*
 * Edits one building held as blockMatrix, a stack of layers running from the deepest diggable
 * layer through the base to the top building layer. A layer's number is its index minus
 * diggableLayerCount, so the base is 0, diggable layers are negative and building layers positive.
 * StartBuilding, or Load through Build, fills the stack; the layer, row and column methods reshape
 * it, and Paint changes single cells. Edits put a snapshot on undoStack before they touch the
 * grid, and Undo and Redo swap snapshots through Apply. After a change of shape, Renumber brings
 * the blocks back in line with their indices, while ApplyView and RefreshLayers decide which
 * layers show.
 */
#include "editor/building_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/text/plain_number.h"
#include "site/block.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"

namespace cobbleton {

namespace {

// The largest amount a reward field takes: far beyond any gold a building pays.
constexpr double kMaxRewardAmount = 1e9;

// A field's text as a whole number within bounds, stored in `out`; else why not.
std::string ReadWholeField(const char* field, std::string_view text, int min, int max, int& out) {
  std::string why;
  // The bounds are cast to unsigned, so min must not be negative or it would wrap to a huge value.
  // Since an accepted value is at most max, the cast back to int below loses nothing.
  const auto value = engine::ParseWhole(text, static_cast<std::uint64_t>(min), static_cast<std::uint64_t>(max), why);
  if (!value) return std::string(field) + ": " + why;
  out = static_cast<int>(*value);
  return {};
}

// Scales the three colour channels and leaves alpha alone, so a shaded block keeps its opacity.
engine::Colour Darkened(const engine::Colour& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

}  // namespace

// Gives the slider a positive distance from the base in both views: edit layer -3 shows as 3. With
// no layers on the current side, low and top are both 0, which keeps low from exceeding top, as
// std::clamp requires.
LayerSliderState LayerSlider(const BuildingEditor& editor) {
  const bool mound = editor.CurrentView() == BuildingEditor::View::Diggable;
  const int top = mound ? editor.DiggabbleLayerCount() : editor.BuildableLayerCount();
  const int low = std::min(1, top);
  return {low, top, std::clamp(std::abs(editor.EditLayer()), low, top)};
}

const char* ModeName(BuildingEditor::Mode m) { return m == BuildingEditor::Mode::Edit ? "Edit" : "Preview"; }
const char* ViewName(BuildingEditor::View v) { return v == BuildingEditor::View::Buildable ? "Buildable" : "Diggable"; }

void BuildingEditor::Awake() { (void)Files(); }

// Finds the shared manager or adds one to the editor's own object, so callers can use the result
// without a null check. Filename() asks for the instance directly and so creates nothing.
BuildingManager* BuildingEditor::Files() const {
  if (BuildingManager* m = BuildingManager::Instance()) return m;
  return &Owner().AddComponent<BuildingManager>();
}

std::string BuildingEditor::Filename() const {
  const BuildingManager* m = BuildingManager::Instance();
  return m ? m->Filename() : std::string();
}

// === set-up ===================================================================================

std::string BuildingEditor::SetXDimensions(std::string_view newX) {
  // The setup fields are only written when the text is accepted, so a refused entry keeps the
  // earlier value. They don't touch the open building; StartBuilding copies them into dimX, dimY
  // and diggableLayerCount.
  return ReadWholeField("x", newX, kMinBuildingSide, kMaxBuildingSide, setupX);
}

std::string BuildingEditor::SetYDimensions(std::string_view newY) {
  return ReadWholeField("y", newY, kMinBuildingSide, kMaxBuildingSide, setupY);
}

std::string BuildingEditor::SetDiggableLayerCount(std::string_view layerNum) {
  return ReadWholeField("diggable layers", layerNum, 0, kMaxDiggableLayers, setupD);
}

std::string BuildingEditor::SetFilename(std::string_view name) {
  if (std::string why = BuildingNameProblem(name); !why.empty()) return "file name: " + why;
  Files()->SetFilename(name);
  return {};
}

// A chosen ID of 0 or more is looked up as it is, without comparing its type to the one asked for.
// A negative ID means no choice, and the first template of the type in table order is used. The
// result is null when there is no table or no match, so callers must check it.
const BlockTemplate* BuildingEditor::DefaultTemplate(int chosen, BlockType type) const {
  if (!blockInfo) return nullptr;
  if (chosen >= 0) return blockInfo->GetBlockForID(chosen);
  for (const BlockTemplate& t : blockInfo->Blocks())
    if (t.type == type) return &t;
  return nullptr;
}

// Picks what a new row or column holds in the layer at this index, so that each layer keeps its
// role. With two diggable layers, indices 0 and 1 get the diggable block, index 2 the base block
// and index 3 upwards the empty block.
const BlockTemplate* BuildingEditor::FillerFor(int index) const {
  if (index < diggableLayerCount) return DefaultTemplate(diggableBlock, BlockType::Diggable);
  if (index == diggableLayerCount) return DefaultTemplate(baseBlock, BlockType::Base);
  return DefaultTemplate(emptyBlock, BlockType::Empty);
}

bool BuildingEditor::StartBuilding() {
  const BlockTemplate* base = DefaultTemplate(baseBlock, BlockType::Base);
  const BlockTemplate* dig = DefaultTemplate(diggableBlock, BlockType::Diggable);
  const BlockTemplate* empty = DefaultTemplate(emptyBlock, BlockType::Empty);
  // All three templates are checked before DestroyAll, so a refusal leaves the open building as it
  // was.
  if (!base || !dig || !empty) {
    engine::Log::Warning("The block table has no base, diggable or empty block; no building is started.");
    return false;
  }
  DestroyAll();
  // The sizes must be set before any layer is made: MakeLayer sizes its cells from dimX and dimY,
  // and MakeBlock copies diggableLayerCount into each block's Offset.
  dimX = setupX;
  dimY = setupY;
  diggableLayerCount = setupD;
  // The view grows with the longer side plus one: a 6 by 4 building gives a size of 7.
  if (engine::Camera* cam = editCamera.Get()) cam->orthographicSize = static_cast<float>(std::max(dimX, dimY) + 1);
  blockMatrix.push_back(MakeLayer(*base, 0, false));
  // Each deeper layer goes in front of the previous one, so with two diggable layers the order
  // ends as -2, -1, 0. That is the order in which index minus diggableLayerCount gives the layer
  // number.
  for (int k = 1; k <= diggableLayerCount; ++k) {
    Layer layer = MakeLayer(*dig, -k, false);
    for (auto& column : layer.cells)
      for (Block* b : column) b->Owner().SetActive(false);
    blockMatrix.insert(blockMatrix.begin(), std::move(layer));
  }
  currentView = View::Buildable;
  // AddLayer supplies the first building layer and sets editLayer to it. It also records an undo
  // step, which is why the stacks are cleared after it: otherwise Undo could step back to a
  // half-made building.
  AddLayer();
  undoStack.clear();
  redoStack.clear();
  ApplyView();
  return true;
}

bool BuildingEditor::Load(const TextAsset& file) {
  BuildingData data;
  // Check fills data and reports problems before anything in the editor changes, so a rejected
  // file costs neither the open building nor its undo history.
  const auto problems = BuildingManager::Check(file, blockInfo.get(), &data);
  if (!problems.empty()) {
    for (const auto& p : problems) engine::Log::Warning(FormatProblem(file.name, p));
    engine::Log::Warning("Building \"" + file.name + "\" cannot be edited; the editor is left as it was.");
    return false;
  }
  Files()->SetFilename(file.name);
  Build(data);
  if (engine::Camera* cam = editCamera.Get()) cam->orthographicSize = static_cast<float>(std::max(dimX, dimY) + 1);
  undoStack.clear();
  redoStack.clear();
  // The current view survives a load, so editing starts at the outermost layer of that view: the
  // top building layer or the deepest diggable one.
  editLayer = currentView == View::Buildable ? BuildableLayerCount() : -diggableLayerCount;
  RaiseLayers();
  ApplyView();
  RefreshLayers();
  return true;
}

std::vector<TextAsset> BuildingEditor::ListFiles() { return Files()->GetSavedBuildingFiles(folder); }

// === the grid =================================================================================

engine::Vec3 BuildingEditor::CellPosition(int x, int y, int number) const {
  // The position comes from DigManager's own placement rule, so a cell sits in the editor where
  // that rule puts it. It depends on dimX and dimY, so every block has to be placed again when
  // either changes.
  BlockData cell;
  cell.GridX = x;
  cell.GridY = y;
  cell.GridZ = number;
  return DigManager::PlacementOf(cell, dimX, dimY);
}

// Takes an index into blockMatrix, not a layer number. Null can mean a position outside the grid
// or a cell that holds no block.
Block* BuildingEditor::BlockAt(int index, int x, int y) const {
  if (index < 0 || index >= LayerCount() || x < 0 || y < 0 || x >= dimX || y >= dimY) return nullptr;
  return blockMatrix[static_cast<std::size_t>(index)].cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

engine::SceneObject& BuildingEditor::NewLayerObject() { return Owner().CreateChild("Layer"); }

// Makes a block under the given parent but does not enter it in blockMatrix; the caller does that.
// diggableLayerCount, dimX and dimY must already be right, because the offset and position are
// taken from them here.
Block* BuildingEditor::MakeBlock(const BlockTemplate& t, int x, int y, int number, bool buildMode,
                                 engine::SceneObject& parent) {
  engine::SceneObject& obj = GetScene().Instantiate(t.tmpl, &parent);
  Block* b = obj.GetComponent<Block>();
  if (!b) {
    // The standard factory always makes one; a template of another kind cannot sit in a cell.
    engine::Log::Error("Block template \"" + t.name + "\" makes no block.");
    GetScene().Destroy(obj);
    return nullptr;
  }
  b->BuildMode = buildMode;
  b->Offset = diggableLayerCount;
  b->SetGridPosition({x, y, number});
  PlaceBlock(*b);
  return b;
}

// The blocks are children of the layer's object, so destroying that one object removes the whole
// layer. A cell stays null when its template makes no block.
BuildingEditor::Layer BuildingEditor::MakeLayer(const BlockTemplate& t, int number, bool buildMode) {
  Layer layer{&NewLayerObject(), std::vector<std::vector<Block*>>(static_cast<std::size_t>(dimX),
                                                                   std::vector<Block*>(static_cast<std::size_t>(dimY), nullptr))};
  for (int x = 0; x < dimX; ++x)
    for (int y = 0; y < dimY; ++y)
      layer.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = MakeBlock(t, x, y, number, buildMode, *layer.object);
  return layer;
}

// Moves the block to where gridPosition says and takes a linked reward along. Code that changes
// gridPosition directly has to call this afterwards, or the block stays at its old spot.
void BuildingEditor::PlaceBlock(Block& b) {
  b.Owner().transform.SetLocalPosition(CellPosition(b.gridPosition.x, b.gridPosition.y, b.gridPosition.z));
  engine::MarkRenderersChanged(b.Owner());
  if (RewardObject* r = b.linkedReward.Get()) r->UpdatePosition();
}

void BuildingEditor::DestroyBlock(Block* b) {
  if (b) GetScene().Destroy(b->Owner());  // its reward goes with it
}

// Only the layers go; the sizes and diggableLayerCount keep their old values until the caller sets
// new ones. The painters hang under the editor's own object and are therefore left alone.
void BuildingEditor::DestroyAll() {
  for (Layer& layer : blockMatrix) GetScene().Destroy(*layer.object);
  blockMatrix.clear();
}

// Rewrites each block's number and offset from its layer's place in the stack and positions it
// again. With diggableLayerCount at 3, index 2 becomes layer -1. It does not correct x or y, so
// InsertRow and InsertColumn shift those themselves.
void BuildingEditor::Renumber(int from, int to) {
  for (int i = std::max(from, 0); i <= to && i < LayerCount(); ++i)
    for (auto& column : blockMatrix[static_cast<std::size_t>(i)].cells)
      for (Block* b : column) {
        if (!b) continue;
        b->Offset = diggableLayerCount;
        b->gridPosition.z = i - diggableLayerCount;
        PlaceBlock(*b);
      }
}

void BuildingEditor::Build(const BuildingData& data) {
  DestroyAll();
  dimX = data.DimensionsX;
  dimY = data.DimensionsY;
  diggableLayerCount = data.DiggableLayerCount;
  blockMatrix.resize(static_cast<std::size_t>(data.LayerCount));
  // All layer objects must exist before the records are read, because MakeFromRecord hangs each
  // block under the object of its layer. Cells without a record stay null.
  for (Layer& layer : blockMatrix) {
    layer.object = &NewLayerObject();
    layer.cells.assign(static_cast<std::size_t>(dimX), std::vector<Block*>(static_cast<std::size_t>(dimY), nullptr));
  }
  for (const BlockData& rec : data.Blocks) {
    Block* b = MakeFromRecord(rec);
    if (!b) continue;  // the file was validated against this table
    blockMatrix[static_cast<std::size_t>(LayerIndexOf(rec, diggableLayerCount))].cells[static_cast<std::size_t>(rec.GridX)]
               [static_cast<std::size_t>(rec.GridY)] = b;
  }
}

// Builds the block, and any reward, that a record describes; shared by loading and undo. The
// layers must already exist and diggableLayerCount must fit the record. The block is returned
// without being stored in the grid, so Apply can keep the old one when this gives null.
Block* BuildingEditor::MakeFromRecord(const BlockData& rec) {
  const BlockTemplate* t = blockInfo->GetBlockForID(rec.BlockID);
  const int index = LayerIndexOf(rec, diggableLayerCount);
  if (!t || index < 0 || index >= LayerCount()) return nullptr;
  engine::SceneObject& layer = *blockMatrix[static_cast<std::size_t>(index)].object;
  Block* b = MakeBlock(*t, rec.GridX, rec.GridY, rec.GridZ, true, layer);
  if (!b) return nullptr;
  b->Owner().transform.SetLocalEulerAngles({0, rec.Rotation, 0});
  b->KeepTurn = true;  // the file's turn stays, so that saving again writes the same file
  // The record holds the colour without its leading #. If the text does not parse, block and
  // reward keep the colours they were made with.
  const auto tint = engine::Colour::ParseHtml("#" + rec.hexColour);
  if (tint) b->SetBlockTint(*tint);
  if (rec.HasReward) {
    // If the table has no such reward, the block is still returned, just without one.
    if (const RewardTemplate* rt = blockInfo->GetRewardForID(rec.RewardData.id)) {
      engine::SceneObject& robj = GetScene().Instantiate(rt->tmpl, &layer);
      if (RewardObject* r = robj.GetComponent<RewardObject>()) {
        r->Type = rec.RewardData.rewardType;
        r->RewardAmount = rec.RewardData.rewardValue;
        r->BuildMode = true;
        robj.transform.SetLocalEulerAngles({0, rec.RewardData.rotation, 0});
        if (rec.RewardData.claimed) r->SetClaimed();
        if (tint) r->SetBlockTint(*tint);
        r->Setup(*b);
        b->linkedReward = engine::Ref<RewardObject>(r);
      }
    }
  }
  engine::MarkRenderersChanged(b->Owner());
  return b;
}

BuildingData BuildingEditor::GetData() const {
  BuildingData data;
  data.DimensionsX = dimX;
  data.DimensionsY = dimY;
  data.DiggableLayerCount = diggableLayerCount;
  data.LayerCount = LayerCount();
  data.Blocks.reserve(static_cast<std::size_t>(dimX) * static_cast<std::size_t>(dimY) * blockMatrix.size());
  // Records come out from the lowest index up, and within a layer by x and then y. Null cells are
  // skipped, so there can be fewer records than the reserved size.
  for (const auto& layer : blockMatrix)
    for (const auto& column : layer.cells)
      for (const Block* b : column)
        if (b) data.Blocks.push_back(b->GetData());
  return data;
}

// === layers, rows and columns =================================================================

void BuildingEditor::AddLayer() {
  if (!HasBuilding() || LayerCount() >= kMaxBuildingLayers) return;
  const BlockTemplate* empty = DefaultTemplate(emptyBlock, BlockType::Empty);
  if (!empty) return;
  // Remember comes after the checks, so a refused call leaves no undo step that would change
  // nothing.
  Remember();
  if (currentView == View::Diggable) {
    // The count rises first because the new layer's number and its blocks' offset both depend on
    // it. Going from two diggable layers to three, the new one is -3 at index 0; the old -1 moves
    // from index 1 to 2, and 2 - 3 is still -1. Renumber is needed here for the older blocks'
    // offsets.
    ++diggableLayerCount;
    blockMatrix.insert(blockMatrix.begin(), MakeLayer(*empty, -diggableLayerCount, true));
    Renumber(0, LayerCount() - 1);
    editLayer = -diggableLayerCount;
  } else {
    // A layer added on top shifts no index and changes no offset, so the other blocks need no
    // renumbering.
    const int number = BuildableLayerCount() + 1;
    blockMatrix.push_back(MakeLayer(*empty, number, true));
    editLayer = number;
  }
  RaiseLayers();
  RefreshLayers();
}

// There has to be a layer under edit to insert at. A building without diggable layers gets its
// first one from AddLayer instead.
bool BuildingEditor::CanInsertLayer() const {
  if (!HasBuilding() || LayerCount() >= kMaxBuildingLayers) return false;
  if (currentView == View::Diggable) return diggableLayerCount > 0 && editLayer <= -1 && editLayer >= -diggableLayerCount;
  return editLayer >= 1 && editLayer <= BuildableLayerCount();
}

void BuildingEditor::InsertLayer() {
  const BlockTemplate* empty = DefaultTemplate(emptyBlock, BlockType::Empty);
  if (!CanInsertLayer() || !empty) return;
  Remember();
  if (currentView == View::Diggable) ++diggableLayerCount;
  // The new layer takes over the edited number. In the building view with two diggable layers and
  // layer 1 edited, it goes in at index 3 and the old layer 1 becomes 2. In the diggable view with
  // layer -1 edited, the count first rises to 3, the new layer lands at index 2 as -1, and the old
  // -1 and -2 become -2 and -3.
  const int at = diggableLayerCount + editLayer;
  blockMatrix.insert(blockMatrix.begin() + at, MakeLayer(*empty, editLayer, true));
  // Every layer's number follows from its place: those beyond the new one moved a step away
  // from the base.
  Renumber(0, LayerCount() - 1);
  RaiseLayers();
  RefreshLayers();
}

// Each side needs two layers before one may go, so removal leaves at least one, and the base,
// being number 0, can't be removed.
bool BuildingEditor::CanRemoveLayer() const {
  if (!HasBuilding()) return false;
  if (currentView == View::Diggable) return diggableLayerCount >= 2 && editLayer <= -1 && editLayer >= -diggableLayerCount;
  return BuildableLayerCount() >= 2 && editLayer >= 1 && editLayer <= BuildableLayerCount();
}

void BuildingEditor::RemoveLayer() {
  if (!CanRemoveLayer()) return;
  Remember();
  // The index has to be taken before diggableLayerCount drops, since it is counted from that
  // number.
  const int at = EditIndex();
  GetScene().Destroy(*blockMatrix[static_cast<std::size_t>(at)].object);  // its blocks and rewards with it
  blockMatrix.erase(blockMatrix.begin() + at);
  if (currentView == View::Diggable) {
    --diggableLayerCount;
    // Removing the outermost layer leaves editLayer one too far out, so it is pulled back: after
    // deleting -3 of three, it becomes -2. In other cases the number stays and now names the layer
    // that moved in from outside.
    editLayer = std::max(editLayer, -diggableLayerCount);
  } else {
    editLayer = std::min(editLayer, BuildableLayerCount());
  }
  Renumber(0, LayerCount() - 1);
  RaiseLayers();
  RefreshLayers();
}

void BuildingEditor::InsertRow(bool top) {
  if (!HasBuilding() || dimY >= kMaxBuildingSide) return;
  Remember();
  for (int i = 0; i < LayerCount(); ++i) {
    const BlockTemplate* filler = FillerFor(i);
    Layer& layer = blockMatrix[static_cast<std::size_t>(i)];
    // Cells are stored as [x][y], so a row adds one entry to each column vector: at the end for
    // the top, at the front otherwise. In the second case the blocks already there have their y
    // raised by one first, so that gridPosition keeps matching the vector index.
    for (int x = 0; x < dimX; ++x) {
      std::vector<Block*>& column = layer.cells[static_cast<std::size_t>(x)];
      Block* added = filler ? MakeBlock(*filler, x, top ? dimY : 0, i - diggableLayerCount, true, *layer.object) : nullptr;
      if (top) {
        column.push_back(added);
      } else {
        for (Block* b : column)
          if (b) ++b->gridPosition.y;
        column.insert(column.begin(), added);
      }
    }
  }
  ++dimY;
  Renumber(0, LayerCount() - 1);  // places every cell for the new size
  // New blocks were also made in layers the current view hides, so ApplyView hides those before
  // RefreshLayers sets the layers of this view.
  ApplyView();
  RefreshLayers();
  RaiseLayers();
}

void BuildingEditor::InsertColumn(bool left) {
  if (!HasBuilding() || dimX >= kMaxBuildingSide) return;
  Remember();
  for (int i = 0; i < LayerCount(); ++i) {
    const BlockTemplate* filler = FillerFor(i);
    const int newX = left ? 0 : dimX;
    Layer& layer = blockMatrix[static_cast<std::size_t>(i)];
    // A column is a single new vector in each layer. It is built at full height first and then
    // moved in, at the front with the older blocks' x raised by one, or at the back.
    std::vector<Block*> column(static_cast<std::size_t>(dimY), nullptr);
    for (int y = 0; y < dimY; ++y)
      column[static_cast<std::size_t>(y)] =
          filler ? MakeBlock(*filler, newX, y, i - diggableLayerCount, true, *layer.object) : nullptr;
    if (left) {
      for (auto& old : layer.cells)
        for (Block* b : old)
          if (b) ++b->gridPosition.x;
      layer.cells.insert(layer.cells.begin(), std::move(column));
    } else {
      layer.cells.push_back(std::move(column));
    }
  }
  ++dimX;
  Renumber(0, LayerCount() - 1);
  ApplyView();
  RefreshLayers();
  RaiseLayers();
}

void BuildingEditor::ChangeEditingLayer(float newLayer) {
  if (!HasBuilding()) return;
  const int top = currentView == View::Diggable ? diggableLayerCount : BuildableLayerCount();
  // The slider value is a positive distance in both views, and the sign is put back below.
  // Rounding takes halves to the even number in the default rounding mode, so 2.5 gives 2. With no
  // layers on this side both limits are 0 and the base becomes the edited layer.
  const int distance = std::clamp(static_cast<int>(std::nearbyint(newLayer)), std::min(1, top), top);
  editLayer = currentView == View::Diggable ? -distance : distance;
  RefreshLayers();
}

// === showing the layers =======================================================================

void BuildingEditor::RefreshLayers() {
  if (!HasBuilding()) return;
  const int e = EditIndex();
  const int d = diggableLayerCount;
  for (int i = 0; i < LayerCount(); ++i) {
    const bool ours = currentView == View::Buildable ? i > d : i < d;
    if (!ours) continue;
    // Lower building layers and the diggable layers nearer the base stay in sight; those
    // beyond the edited one are hidden.
    const bool active = i == e || (currentView == View::Buildable ? i < e : i > e);
    for (auto& column : blockMatrix[static_cast<std::size_t>(i)].cells)
      for (Block* b : column)
        if (b) b->Owner().SetActive(active);
  }
  ShadeLayers();
  // The shading is applied now and once more in the next Update.
  shadePending = true;
}

// The shade is worked out from the block's own tint and not from its present colour, so running it
// repeatedly does not darken a block further. Below an edited building layer, the next one down
// has half brightness and the one after that a quarter. The edited layer gets factor 1, which
// restores its full tint.
void BuildingEditor::ShadeLayers() {
  if (!HasBuilding() || currentMode != Mode::Edit) return;
  const int e = EditIndex();
  const int d = diggableLayerCount;
  for (int i = 0; i < LayerCount(); ++i) {
    float factor = 1;
    if (currentView == View::Buildable && i > d && i < e) factor = std::pow(0.5f, static_cast<float>(e - i));
    else if (currentView == View::Diggable && i < d && i > e) factor = std::pow(0.5f, static_cast<float>(i));
    else if (i != e) continue;
    for (auto& column : blockMatrix[static_cast<std::size_t>(i)].cells)
      for (Block* b : column)
        if (b) b->SetColour(Darkened(b->BlockTint(), factor));
  }
}

void BuildingEditor::Update() {
  if (!shadePending) return;
  shadePending = false;
  ShadeLayers();
}

// Only hides the layers on the far side of the base and tells listeners about the view. It shows
// nothing, so a caller that switches sides must also run RefreshLayers. The base itself is hidden
// in neither view.
void BuildingEditor::ApplyView() {
  const int d = diggableLayerCount;
  for (int i = 0; i < LayerCount(); ++i) {
    const bool hide = currentView == View::Diggable ? i > d : i < d;
    if (!hide) continue;
    for (auto& column : blockMatrix[static_cast<std::size_t>(i)].cells)
      for (Block* b : column) {
        if (b)
          b->Owner().SetActive(false);
        else
          engine::Log::Warning("Block does not exist.");
      }
  }
  OnViewUpdated.Raise(currentView);
}

void BuildingEditor::SwapView() {
  currentView = currentView == View::Diggable ? View::Buildable : View::Diggable;
  // The old edit layer belongs to the other side of the base, so editing moves to the outermost
  // layer of the new view.
  editLayer = currentView == View::Buildable ? BuildableLayerCount() : -diggableLayerCount;
  ApplyView();
  RefreshLayers();
  RaiseLayers();
}

void BuildingEditor::SwapMode() {
  currentMode = currentMode == Mode::Edit ? Mode::Preview : Mode::Edit;
  const bool preview = currentMode == Mode::Preview;
  if (engine::Camera* cam = editCamera.Get()) cam->SetEnabled(!preview);
  if (engine::Camera* cam = previewCamera.Get()) cam->SetEnabled(preview);
  ShowPainters(!preview);
  // Preview shows every layer of the current view at full tint, including those above the edited
  // one. The building view includes the base here.
  if (preview) {
    const int d = diggableLayerCount;
    for (int i = 0; i < LayerCount(); ++i) {
      const bool shown = currentView == View::Buildable ? i >= d : i < d;
      if (!shown) continue;
      for (auto& column : blockMatrix[static_cast<std::size_t>(i)].cells)
        for (Block* b : column) {
          if (!b) continue;
          b->Owner().SetActive(true);
          b->SetColour(b->BlockTint());
        }
    }
  } else {
    // currentMode is already Edit at this point, which ShadeLayers needs in order to put the
    // shading back.
    RefreshLayers();
  }
  OnModeUpdated.Raise(currentMode);
}

// === choosing what to paint ===================================================================

void BuildingEditor::SetSelected(const BlockTemplate* toSelect) {
  // ClearSelected sets both selections to null, but toSelect is a copy of the pointer. That lets
  // SetTint pass selectedBlock itself to rebuild the painter with new settings.
  ClearSelected();
  selectedBlock = toSelect;
  if (toSelect) MakePreviewBlock({0, 0, 0});
}

void BuildingEditor::SetSelected(const RewardTemplate* toSelect) {
  ClearSelected();
  selectedReward = toSelect;
  if (toSelect) MakePreviewReward({0, 0, 0});
}

void BuildingEditor::ClearSelected() {
  if (Block* b = previewBlock.Get()) GetScene().Destroy(b->Owner());
  if (RewardObject* r = previewReward.Get()) GetScene().Destroy(r->Owner());
  previewBlock = {};
  previewReward = {};
  selectedBlock = nullptr;
  selectedReward = nullptr;
}

void BuildingEditor::SetTint(const engine::Colour& newTint) {
  currentTint = newTint;
  SetSelected(selectedBlock);
}

void BuildingEditor::SetRewardType(int newType) {
  if (newType < 0 || newType >= kRewardTypeCount) {
    engine::Log::Warning("Reward type " + std::to_string(newType) + " does not exist.");
    return;
  }
  currentRewardType = static_cast<RewardType>(newType);
  SetSelected(selectedReward);
}

std::string BuildingEditor::SetRewardAmount(std::string_view amountString) {
  std::string why;
  const auto value = engine::ParseDecimal(amountString, 0, kMaxRewardAmount, why);
  if (!value) return "amount: " + why;
  rewardAmount = static_cast<float>(*value);
  SetSelected(selectedReward);
  return {};
}

void BuildingEditor::MakePreviewBlock(engine::Vec3 angles) {
  if (!selectedBlock) return;
  // The painter hangs under the editor's object and is not in blockMatrix, so it is left out of
  // GetData and outlives a rebuild of the grid. Its cell here is a placeholder until PaintBlock
  // gives it the real one.
  Block* b = MakeBlock(*selectedBlock, 0, 0, editLayer, true, Owner());
  if (!b) return;
  b->Owner().SetName(selectedBlock->name);
  b->Owner().transform.SetLocalEulerAngles(angles);
  b->KeepTurn = true;  // the painter's turn is the one R gives it
  b->SetBlockTint(TintFor(*selectedBlock));
  b->Owner().SetActive(false);  // shown once the pointer is over the grid
  previewBlock = engine::Ref<Block>(b);
}

void BuildingEditor::MakePreviewReward(engine::Vec3 angles) {
  if (!selectedReward) return;
  engine::SceneObject& obj = GetScene().Instantiate(selectedReward->tmpl, &Owner());
  RewardObject* r = obj.GetComponent<RewardObject>();
  if (!r) {
    GetScene().Destroy(obj);
    return;
  }
  obj.SetName(selectedReward->name);
  obj.transform.SetLocalEulerAngles(angles);
  r->BuildMode = true;
  r->SetBlockTint(currentTint.value_or(selectedReward->colour));
  r->RewardAmount = rewardAmount;
  r->Type = currentRewardType;
  obj.SetActive(false);
  previewReward = engine::Ref<RewardObject>(r);
}

// === painting =================================================================================

std::optional<GridPos> BuildingEditor::CellUnderRay(engine::Vec3 origin, engine::Vec3 direction) const {
  if (!HasBuilding()) return std::nullopt;
  const engine::Mat4 toLocal = Owner().WorldToLocalMatrix();
  const engine::Vec3 o = toLocal.TransformPoint(origin);
  const engine::Vec3 d = toLocal.TransformDirection(direction);
  // The plane through the middle of the edited layer's cells.
  const float height = static_cast<float>(std::abs(editLayer));
  if (std::abs(d.y) < 1e-6f) return std::nullopt;
  const float t = (height - o.y) / d.y;
  if (t < 0) return std::nullopt;
  const float lx = o.x + d.x * t, lz = o.z + d.z * t;
  const float halfX = static_cast<float>(dimX) / 2.0f, halfY = static_cast<float>(dimY) / 2.0f;
  if (std::abs(lx) > halfX || std::abs(lz) > halfY) return std::nullopt;
  // Halves round to even; a point on the outer edge counts as the edge cell.
  const int x = std::clamp(static_cast<int>(std::nearbyint(lx + (static_cast<float>(dimX) - 1) / 2.0f)), 0, dimX - 1);
  const int y = std::clamp(static_cast<int>(std::nearbyint(lz + (static_cast<float>(dimY) - 1) / 2.0f)), 0, dimY - 1);
  return GridPos{x, y, editLayer};
}

void BuildingEditor::ShowPainters(bool show) {
  if (Block* b = previewBlock.Get()) b->Owner().SetActive(show);
  if (RewardObject* r = previewReward.Get()) r->Owner().SetActive(show);
}

void BuildingEditor::MovePainters(const GridPos& cell) {
  const engine::Vec3 at = CellPosition(cell.x, cell.y, cell.z);
  if (Block* b = previewBlock.Get()) {
    b->Owner().transform.SetLocalPosition(at);
    b->Owner().SetActive(true);
    engine::MarkRenderersChanged(b->Owner());
  }
  if (RewardObject* r = previewReward.Get()) {
    const Block* under = BlockAt(EditIndex(), cell.x, cell.y);
    // The reward painter is raised more over a Buildable block than over other blocks or an empty
    // cell.
    const float lift = under && under->Type == BlockType::Buildable ? 1.5f : 0.5f;
    r->GetTransform().SetLocalPosition(at + engine::Vec3{0, lift, 0});
    r->Owner().SetActive(true);
  }
}

// Expects to be called with the buttons up between strokes, since that is what ends one. While a
// button is held, previousGPos keeps a cell from being painted again until the pointer enters
// another. Left wins when both buttons are down, and nothing is painted or erased over the
// interface.
void BuildingEditor::Paint(const PaintInput& in) {
  if (currentMode != Mode::Edit || !HasBuilding()) return;
  if (!in.left && !in.right) {
    // The buttons are up: the next press starts a new stroke, wherever it is.
    strokeRemembered = false;
    previousGPos.reset();
  }
  if (!in.cell) {
    ShowPainters(false);
  } else {
    const GridPos cell = *in.cell;
    MovePainters(cell);
    const bool fresh = !previousGPos || !(*previousGPos == cell);
    if (in.left && !in.overInterface && (selectedBlock || selectedReward)) {
      if (fresh) {
        if (previewBlock) PaintBlock(cell);
        else if (previewReward) PaintReward(cell);
        previousGPos = cell;
      }
    } else if (!in.left || in.overInterface) {
      if (in.right && !in.overInterface) {
        if (fresh) {
          EraseCell(cell);
          previousGPos = cell;
        }
      } else {
        previousGPos.reset();
      }
    }
  }
  if (in.turn) {
    for (engine::SceneObject* painter : {previewBlock ? &previewBlock.Get()->Owner() : nullptr,
                                         previewReward ? &previewReward.Get()->Owner() : nullptr}) {
      if (!painter) continue;
      // Turning leaves previousGPos alone, so with the button held, the cell just painted keeps
      // its turn and only the next one gets the new angle.
      painter->transform.SetLocalYaw(engine::WrapDegrees(painter->transform.LocalEulerAngles().y + 90));
      engine::MarkRenderersChanged(*painter);
    }
  }
}

void BuildingEditor::PaintBlock(const GridPos& cell) {
  Block* b = previewBlock.Get();
  Block* old = BlockAt(EditIndex(), cell.x, cell.y);
  if (!b || !old) return;
  // The old content has to be recorded while it is still in the grid.
  RememberCell(cell);
  // The painter itself becomes the grid's block, moved from the editor's object to the layer, and
  // a fresh painter replaces it below.
  b->Owner().SetParent(blockMatrix[static_cast<std::size_t>(EditIndex())].object, false);
  b->Offset = diggableLayerCount;
  b->SetGridPosition(cell);
  PlaceBlock(*b);
  DestroyBlock(old);
  blockMatrix[static_cast<std::size_t>(EditIndex())].cells[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)] = b;
  // The reference is dropped before a new painter is made. If that fails, previewBlock stays
  // empty; otherwise it would still point at the placed block, and ClearSelected would destroy it.
  previewBlock = {};
  MakePreviewBlock(b->Owner().transform.LocalEulerAngles());  // a turn given with R carries over
  if (Block* next = previewBlock.Get()) {
    next->Owner().transform.SetLocalPosition(b->Owner().transform.LocalPosition());
    next->Owner().SetActive(true);
  }
}

void BuildingEditor::PaintReward(const GridPos& cell) {
  RewardObject* r = previewReward.Get();
  Block* block = BlockAt(EditIndex(), cell.x, cell.y);
  if (!r || !block) return;
  // Only a block that is worked on can hide a reward.
  if (block->Type != BlockType::Diggable && block->Type != BlockType::Buildable) return;
  RememberCell(cell);
  if (RewardObject* old = block->linkedReward.Get()) GetScene().Destroy(old->Owner());
  r->SetBlockTint(block->BlockTint());  // a reward shows its block's colour, as a reader tints it
  // The reward becomes a sibling of its block under the layer object, so it goes when the layer is
  // destroyed.
  r->Owner().SetParent(block->Owner().Parent(), false);
  r->Setup(*block);
  block->linkedReward = engine::Ref<RewardObject>(r);
  r->Owner().SetActive(block->Owner().ActiveInHierarchy());
  previewReward = {};
  MakePreviewReward(r->Owner().transform.LocalEulerAngles());
  if (RewardObject* next = previewReward.Get()) {
    next->GetTransform().SetLocalPosition(r->GetTransform().LocalPosition());
    next->Owner().SetActive(true);
  }
}

void BuildingEditor::EraseCell(const GridPos& cell) {
  const BlockTemplate* empty = DefaultTemplate(emptyBlock, BlockType::Empty);
  Block* old = BlockAt(EditIndex(), cell.x, cell.y);
  if (!empty || !old) return;
  RememberCell(cell);
  // The replacement is made before the old block is destroyed, so if none can be made the cell
  // keeps its content.
  Block* b = MakeBlock(*empty, cell.x, cell.y, cell.z, false, *blockMatrix[static_cast<std::size_t>(EditIndex())].object);
  if (!b) return;
  DestroyBlock(old);
  blockMatrix[static_cast<std::size_t>(EditIndex())].cells[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)] = b;
}

// === saving ===================================================================================

bool BuildingEditor::Save() {
  if (!HasBuilding()) {
    engine::Log::Warning("Building not saved: there is no building to save.");
    return false;
  }
  const BuildingData data = GetData();
  // The data is validated before it reaches the manager, so a building with problems is reported
  // and nothing is written.
  if (const auto problems = ValidateBuilding(data, blockInfo.get()); !problems.empty()) {
    for (const auto& p : problems) engine::Log::Error(FormatProblem("edited building", p));
    return false;
  }
  return Files()->Save(data, folder);
}

// === undo =====================================================================================

void BuildingEditor::Remember() { Keep(Current()); }

// A stroke is one undo step: its first cell pushes an empty snapshot and each further cell adds
// its earlier content. The records go into undoStack.back(), so the stroke's snapshot must stay
// the newest entry while the stroke lasts.
void BuildingEditor::RememberCell(const GridPos& cell) {
  if (!strokeRemembered) {
    Snapshot s;
    s.stroke = true;
    s.editLayer = editLayer;
    s.view = currentView;
    Keep(std::move(s));
    strokeRemembered = true;
  }
  const Block* b = BlockAt(EditIndex(), cell.x, cell.y);
  if (!b) return;
  std::vector<BlockData>& cells = undoStack.back().cells;
  const BlockData before = b->GetData();
  // A cell painted twice in one stroke goes back to what it was before the first.
  for (const BlockData& c : cells)
    if (c.GridX == before.GridX && c.GridY == before.GridY && c.GridZ == before.GridZ) return;
  cells.push_back(before);
}

void BuildingEditor::Keep(Snapshot s) {
  undoStack.push_back(std::move(s));
  std::size_t records = 0;
  // The total is counted afresh each time because a stroke's snapshot goes on growing after it was
  // pushed.
  for (const Snapshot& kept : undoStack) records += kept.Records();
  std::size_t drop = 0;
  // Drops the oldest snapshots until both limits hold, but keeps the newest even if it is too
  // large by itself. If kUndoRecords were 80, snapshots of 50, 30 and 40 records would total 120;
  // dropping the first leaves 70.
  while (undoStack.size() - drop > 1 && (undoStack.size() - drop > kUndoDepth || records > kUndoRecords)) {
    records -= undoStack[drop].Records();
    ++drop;
  }
  undoStack.erase(undoStack.begin(), undoStack.begin() + static_cast<std::ptrdiff_t>(drop));
  // The redo steps were taken from a state this new edit departs from, so they no longer apply.
  redoStack.clear();
}

// Restores a snapshot and returns its opposite, of the same kind, which Undo and Redo push on the
// other stack. Records of a stroke are found by layer number and current sizes; this works because
// steps are undone in reverse order, so the grid again has the shape it had during the stroke.
BuildingEditor::Snapshot BuildingEditor::Apply(const Snapshot& s) {
  Snapshot back;
  if (s.stroke) {
    back.stroke = true;
    back.editLayer = editLayer;
    back.view = currentView;
    for (const BlockData& rec : s.cells) {
      const int index = LayerIndexOf(rec, diggableLayerCount);
      Block* old = BlockAt(index, rec.GridX, rec.GridY);
      if (!old) continue;
      // The present content is saved before it is replaced, so that the returned snapshot can
      // bring it back.
      back.cells.push_back(old->GetData());
      Block* b = MakeFromRecord(rec);
      if (!b) continue;
      DestroyBlock(old);
      blockMatrix[static_cast<std::size_t>(index)].cells[static_cast<std::size_t>(rec.GridX)][static_cast<std::size_t>(rec.GridY)] = b;
    }
  } else {
    // Current() must run before Build, which destroys the grid it reads.
    back = Current();
    Build(s.data);
  }
  editLayer = s.editLayer;
  currentView = s.view;
  ApplyView();
  RefreshLayers();
  RaiseLayers();
  return back;
}

bool BuildingEditor::Undo() {
  if (undoStack.empty()) return false;
  const Snapshot s = std::move(undoStack.back());
  undoStack.pop_back();
  // Pushes directly and not through Keep, which would clear the redo stack.
  redoStack.push_back(Apply(s));
  return true;
}

bool BuildingEditor::Redo() {
  if (redoStack.empty()) return false;
  const Snapshot s = std::move(redoStack.back());
  redoStack.pop_back();
  // Here too Keep is avoided: it would throw away the redo steps still waiting after this one.
  undoStack.push_back(Apply(s));
  return true;
}

}  // namespace cobbleton
