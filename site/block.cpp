/*
 * Turns strokes of work into a block's progress, its scale and a single completion, and groups
 * blocks into layers that can tell when their work is done. Interact is the centre: strokes,
 * BlockLayer::Setup and Start go through it, the last two with 0 so that size and completion catch
 * up with progress already there. Progress, tint and turn are also copied into the site's record
 * when one was handed over.
 */
#include "site/block.h"

#include <algorithm>

#include "engine/math/random.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"

namespace cobbleton {

// Layers count from 0, so the + 1 keeps the first layer from getting strength 0 and being complete
// at once. With scaling 10, layer 2 gives 30 for a diggable and 60 for a buildable.
float BlockStrength(BlockType type, int layerNum, float strengthScaling) {
  const float base = static_cast<float>(layerNum + 1) * strengthScaling;
  return type == BlockType::Buildable ? 2 * base : base;
}

// --- Block ------------------------------------------------------------------------------------

template <class F>
void Block::ForEachLook(F&& visit) {
  if (looksKept_) {
    if (look_) visit(*look_);
    for (engine::MeshRenderer* r : moreLooks_) visit(*r);
    return;
  }
  std::vector<engine::MeshRenderer*> found;
  Owner().GetComponentsInChildren(found, true);
  for (engine::MeshRenderer* r : found) visit(*r);
}

void Block::MarkLooksChanged() {
  ForEachLook([](engine::MeshRenderer& r) { r.MarkChanged(); });
}

void Block::Awake() {
  thread_local std::vector<engine::MeshRenderer*> found;
  // The buffer is shared by the blocks woken on this thread to save an allocation each, so the
  // previous block's renderers have to go first.
  found.clear();
  Owner().GetComponentsInChildren(found, true);
  look_ = found.empty() ? nullptr : found.front();
  // With one renderer or none the range is end to end, so the list stays empty; three renderers
  // give look_ the first and the list the other two.
  moreLooks_.assign(found.size() > 1 ? found.begin() + 1 : found.end(), found.end());
  looksKept_ = true;
}

bool Block::IsEmpty() const {
  switch (Type) {
    case BlockType::Diggable: return Complete();
    case BlockType::Buildable: return !Complete();
    case BlockType::Empty: return true;
    default: return false;
  }
}

void Block::SetBlockTint(const engine::Colour& c) {
  blockTint = c;
  SetColour(c);
  UpdateRecord();
}

void Block::Interact(float amount) {
  progress += amount;
  if (keptRecord_) keptRecord_->progress = progress;
  if (Type != BlockType::Diggable && Type != BlockType::Buildable) return;
  const bool done = Complete();
  // Strength 12 and progress 3 give 0.25: a diggable is then 0.75 high at full width, a buildable
  // a quarter of its size on all axes. The test keeps a strength of 0 from dividing.
  const float part = Strength > 0 ? progress / Strength : 1.0f;
  if (Type == BlockType::Diggable) {
    Owner().transform.SetLocalScale(done ? engine::Vec3{0, 0, 0} : engine::Vec3{1, 1 - part, 1});
  } else {
    Owner().transform.SetLocalScale(done ? engine::Vec3{1, 1, 1} : engine::Vec3{part, part, part});
  }
  MarkLooksChanged();
  if (done && !completeEventFired) {
    // Set before the raise, so a listener that calls Interact or Refresh on this block does not
    // raise the event a second time.
    completeEventFired = true;
    OnBlockCompleted.Raise();
    if (countingSite) countingSite->CountCompleted(completionWeight);
  }
}

void Block::SetColour(const engine::Colour& newColour) {
  ForEachLook([&newColour](engine::MeshRenderer& r) {
    r.colour = {newColour.r, newColour.g, newColour.b, r.colour.a};
    r.MarkChanged();
  });
}

BlockData ToBlockData(const BlockRecord& record, GridPos cell) {
  BlockData d;
  d.GridX = cell.x;
  d.GridY = cell.y;
  d.GridZ = cell.z;
  d.BlockID = record.blockID;
  d.Progress = record.progress;
  d.Rotation = engine::WrapDegrees(record.turn);
  d.hexColour = record.tint.ToHexRGBA();
  d.blockType = record.type;
  return d;
}

BlockRecord Block::Record() const {
  return {BlockID, Owner().transform.LocalEulerAngles().y, progress, blockTint, Type, true};
}

// The record is not owned: Interact and the tint write through this pointer, so it must stay valid
// until another one or nullptr is given. It is filled at once, without waiting for the next
// change.
void Block::KeepRecordIn(BlockRecord* record) {
  keptRecord_ = record;
  UpdateRecord();
}

BlockData Block::GetData() const {
  BlockData d = ToBlockData(Record(), gridPosition);
  if (const RewardObject* reward = linkedReward.Get()) {
    d.HasReward = true;
    d.RewardData = reward->GetData();
  }
  return d;
}

void Block::Start() {
  if (RandomRotation && !KeepTurn) {
    // Five values for four turns: 0 and 4 are the same orientation, as the game has always drawn.
    engine::Transform& t = Owner().transform;
    t.SetLocalYaw(t.LocalEulerAngles().y + static_cast<float>(GetRandom().Range(0, 5) * 90));
  }
  // Brings an unbuilt block down to the size its progress calls for; without it the block would
  // stand at full size until the first stroke.
  if (Type == BlockType::Buildable && !BuildMode) Interact(0);
  ForEachLook([this](engine::MeshRenderer& r) {
    // The alpha comes from the look, not from the tint that was set; with several renderers the
    // last one visited decides.
    blockTint.a = r.colour.a;
    r.colour = {blockTint.r, blockTint.g, blockTint.b, r.colour.a};
  });
  MarkLooksChanged();  // the turn above and the tint
  UpdateRecord();
}

void Block::OnEnable() {
  if (RewardObject* reward = linkedReward.Get()) reward->Owner().SetActive(true);
}

void Block::OnDisable() {
  if (RewardObject* reward = linkedReward.Get(); reward && !reward->Owner().DestroyPending()) {
    reward->Owner().SetActive(false);
  }
}

// The linked reward lives no longer than its block.
void Block::OnDestroy() {
  if (RewardObject* reward = linkedReward.Get()) GetScene().Destroy(reward->Owner());
}

// --- BlockLayer -------------------------------------------------------------------------------

void BlockLayer::Setup(int layerNum, float strengthScaling, std::vector<std::vector<Block*>> blocks) {
  blockMatrix = std::move(blocks);
  id = layerNum;
  completed = false;
  for (auto& column : blockMatrix)
    for (Block* b : column) {
      if (!b) continue;
      // Strength must be in place before Interact(0), which compares progress with it: against the
      // default of 1, a saved progress of 3 would complete a block that needs 10.
      b->Strength = BlockStrength(b->Type, layerNum, strengthScaling);
      b->Interact(0);
    }
}

// Only Setup clears the cached answer, so lowering a block's progress afterwards does not reopen
// the layer.
bool BlockLayer::CheckLayerComplete() {
  if (completed) return true;
  if (!CheckLayerFullyComplete()) return false;
  completed = true;
  return true;
}

bool BlockLayer::CheckLayerFullyComplete() const {
  for (const auto& column : blockMatrix)
    for (const Block* b : column) {
      // Missing cells and Base or Empty blocks hold nothing up, so a layer made only of those
      // counts as complete.
      if (b && (b->Type == BlockType::Diggable || b->Type == BlockType::Buildable) && !b->Complete()) return false;
    }
  return true;
}

Block* BlockLayer::GetBlock(int x, int y) const {
  // SizeY is the length of the first column, so all columns must be equally long for this bound to
  // hold.
  if (x < 0 || y < 0 || x >= SizeX() || y >= SizeY()) return nullptr;
  return blockMatrix[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

std::vector<Block*> BlockLayer::GetAllUncomplete() const {
  std::vector<Block*> out;
  for (const auto& column : blockMatrix)
    for (Block* b : column) {
      if (b && (b->Type == BlockType::Diggable || b->Type == BlockType::Buildable) && !b->Complete()) out.push_back(b);
    }
  return out;
}

// A neighbouring cell without a block is appended as nullptr, so callers must check the entries.
// In a 3 by 3 grid, (0,0) yields (1,0) and then (0,1).
void BlockLayer::GetAdjacent(GridPos pos, std::vector<Block*>& adj, bool randomOrder, engine::Random* random) const {
  const int x = pos.x, y = pos.y;
  if (x > 0) adj.push_back(GetBlock(x - 1, y));
  if (y > 0) adj.push_back(GetBlock(x, y - 1));
  if (x < SizeX() - 1) adj.push_back(GetBlock(x + 1, y));
  if (y < SizeY() - 1) adj.push_back(GetBlock(x, y + 1));
  if (randomOrder && random && !adj.empty()) {
    const int count = static_cast<int>(adj.size());
    for (int i = 0; i < 30; ++i) std::swap(adj[0], adj[static_cast<std::size_t>(random->Range(0, count))]);
  }
}

// --- BlockRow ---------------------------------------------------------------------------------

void BlockRow::Awake() {
  blocks.clear();
  Owner().GetComponentsInChildren(blocks, false);
}

}  // namespace cobbleton
