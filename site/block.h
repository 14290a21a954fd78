// Block: one cell of a building on the site, a component on the block's object. Builders add
// work with Interact; a diggable block shrinks as it is dug, a buildable block grows into place
// as it is built, and when the work reaches its strength the block raises OnBlockCompleted once.
//
// The block's look is the MeshRenderer on its object or below it; the block scales its own
// object, so a look on a child scales with it. The looks of the standard templates stand still
// (MeshRenderer::SetStill): the block marks them changed whenever it scales, turns or tints.
// The block finds its looks once, when it wakes (a template has built the whole look by then),
// and keeps them: they stay on it for as long as it lives.
//
// BlockLayer holds one horizontal layer as an x-by-y grid; BlockRow collects the blocks under it.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/colour.h"
#include "engine/scene/component.h"
#include "site/building_data.h"

namespace engine {
class MeshRenderer;
}

namespace cobbleton {

class DigManager;
class RewardObject;

// What a block's record in saved progress holds besides its cell and its reward, kept by the
// site for every cell of its grid in one array (layer by layer, x outer, y inner) and brought
// up to date by the block whenever one of them changes: a save copies the array on the frame
// and writes the text from the copy away from it.
struct BlockRecord {
  int blockID = 0;
  float turn = 0;  // the block's turn about the upright axis, as set
  float progress = 0;
  engine::Colour tint = engine::Colour::White;
  BlockType type = BlockType::Base;
  bool present = false;  // a block stands in the cell
};

// The file record of a block from its kept record and its cell (no reward).
[[nodiscard]] BlockData ToBlockData(const BlockRecord& record, GridPos cell);

class Block : public engine::Component {
 public:
  using BlockComplete = engine::Event<>;

  // --- template settings ---
  BlockType Type = BlockType::Base;
  bool RandomRotation = false;
  // Set when the block's turn comes from saved progress: the random turn was drawn when the
  // building was first laid out and is not drawn again.
  bool KeepTurn = false;
  bool BuildMode = false;  // editor blocks are shown whole whatever their progress
  int BlockID = 0;

  // --- coordination between builders (the only shared flags) ---
  bool GoldClaimed = false;  // the block's gold has been paid
  bool HasMiner = false;     // a builder has claimed it

  BlockComplete OnBlockCompleted;

  // --- set by the site when laid out ---
  GridPos gridPosition;  // (GridX, GridY, GridZ) as in the file
  int Offset = 0;        // the building's DiggableLayerCount
  float Strength = 1;
  engine::Ref<RewardObject> linkedReward;
  // The site whose finished work this block's completion counts towards, and how much it
  // counts for (a site stands above its blocks in the scene: none outlives it). None for a
  // block that no site counts.
  DigManager* countingSite = nullptr;
  int completionWeight = 0;

  // progress >= Strength.
  [[nodiscard]] bool Complete() const { return progress >= Strength; }
  // (x, y, layer index).
  [[nodiscard]] GridPos GridPosition() const { return {gridPosition.x, gridPosition.y, gridPosition.z + Offset}; }
  void SetGridPosition(GridPos p) { gridPosition = p; }
  // Open space: a dug-out diggable, a not-yet-built buildable, or an empty block.
  [[nodiscard]] bool IsEmpty() const;

  [[nodiscard]] const engine::Colour& BlockTint() const { return blockTint; }
  void SetBlockTint(const engine::Colour& c);

  // Adds one stroke's work, updates the look and raises the completion event at most once.
  // Allocates nothing (the one completion raise aside).
  void Interact(float amount);
  void Refresh() { Interact(0); }
  void SetComplete() { Interact(Strength); }
  // Sets the work done without touching the look or the event.
  void SetProgress(float value) {
    progress = value;
    if (keptRecord_) keptRecord_->progress = value;
  }
  [[nodiscard]] float Progress() const { return progress; }
  [[nodiscard]] bool CompleteEventFired() const { return completeEventFired; }

  // Sets the red, green and blue of every renderer in the block's subtree, keeping each
  // renderer's alpha.
  void SetColour(const engine::Colour& newColour);

  // The record written to building files and saved progress.
  [[nodiscard]] BlockData GetData() const;
  // What the record holds besides the cell and the reward.
  [[nodiscard]] BlockRecord Record() const;
  // The site's record of this block, kept up to date from now on (nullptr: none kept).
  void KeepRecordIn(BlockRecord* record);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The renderers of the look: the kept ones once awake, else those found now.
  template <class F>
  void ForEachLook(F&& visit);
  void MarkLooksChanged();
  void UpdateRecord() {
    if (keptRecord_) *keptRecord_ = Record();
  }

  // The kept looks: most blocks have one, kept without a list of its own.
  engine::MeshRenderer* look_ = nullptr;
  std::vector<engine::MeshRenderer*> moreLooks_;
  bool looksKept_ = false;
  engine::Colour blockTint = engine::Colour::White;
  float progress = 0;
  bool completeEventFired = false;
  BlockRecord* keptRecord_ = nullptr;
};

class BlockLayer {
 public:
  // Stores the grid (indexed [x][y]) and id, gives every block its strength from the layer
  // index and the building's scaling, and refreshes each (raising the event of a block that is
  // already complete).
  void Setup(int layerNum, float strengthScaling, std::vector<std::vector<Block*>> blocks);

  // Cached: once every diggable and buildable block is complete, true without scanning.
  [[nodiscard]] bool CheckLayerComplete();
  [[nodiscard]] bool CheckLayerFullyComplete() const;

  [[nodiscard]] const std::vector<std::vector<Block*>>& GetBlocks() const { return blockMatrix; }
  // None outside the grid.
  [[nodiscard]] Block* GetBlock(int x, int y) const;
  // Unfinished diggable and buildable blocks, x outer, y inner.
  [[nodiscard]] std::vector<Block*> GetAllUncomplete() const;
  // Appends the in-grid neighbours of (pos.x, pos.y) in the order (x-1,y), (x,y-1), (x+1,y),
  // (x,y+1); with randomOrder, then makes 30 swaps of the first element with a random one
  // (over the whole list). pos.z is not used.
  void GetAdjacent(GridPos pos, std::vector<Block*>& adj, bool randomOrder, engine::Random* random) const;

  [[nodiscard]] int Id() const { return id; }
  [[nodiscard]] int SizeX() const { return static_cast<int>(blockMatrix.size()); }
  [[nodiscard]] int SizeY() const { return blockMatrix.empty() ? 0 : static_cast<int>(blockMatrix[0].size()); }

 private:
  std::vector<std::vector<Block*>> blockMatrix;
  bool completed = false;
  int id = 0;
};

// Gathers the active blocks under its object when it starts. Nothing in the game reads it.
class BlockRow : public engine::Component {
 public:
  std::vector<Block*> blocks;

 protected:
  void Awake() override;
};

// Strength of a block on layer `layerNum`: (layerNum + 1) x scaling, doubled for buildables.
[[nodiscard]] float BlockStrength(BlockType type, int layerNum, float strengthScaling);

}  // namespace cobbleton
