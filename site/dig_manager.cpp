#include "site/dig_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/text/number_format.h"
#include "economy/progression_manager.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "economy/time_booster.h"
#include "frame/game_manager.h"
#include "services/ab_test_manager.h"
#include "services/analytics.h"
#include "ui/audio_manager.h"
#include "site/building_manager.h"
#include "site/game_camera.h"
#include "site/reward_object.h"
#include "site/sky_behaviour.h"

namespace cobbleton {
namespace {

// The middle of a block's cell: its origin is the cell's bottom face (see PlacementOf).
engine::Vec3 MiddleOf(const Block& b) { return b.Owner().transform.LocalPosition() + engine::Vec3{0, 0.5f, 0}; }

bool IsWork(const Block* b) { return b && (b->Type == BlockType::Diggable || b->Type == BlockType::Buildable); }
bool IsFreeWork(const Block* b) { return IsWork(b) && !b->Complete() && !b->HasMiner; }

// The cells of a layer's grid (x by y).
std::size_t CellsOf(const BlockLayer& layer) {
  const auto& grid = layer.GetBlocks();
  return grid.empty() ? 0 : grid.size() * grid.front().size();
}

const std::vector<std::vector<Block*>>& NoGrid() {
  static const std::vector<std::vector<Block*>> empty;
  return empty;
}

std::string GridText(const BuildingData& d) {
  return std::to_string(d.DimensionsX) + " x " + std::to_string(d.DimensionsY) + " cells with " +
         std::to_string(d.LayerCount) + " layers (" + std::to_string(d.DiggableLayerCount) + " diggable)";
}

// Why saved progress cannot be the building `info` of its level (its grid is another), or empty.
std::string OtherGrid(const BuildingData& saved, const BuildingInfo& info) {
  const auto shipped = BuildingManager::Parse(info.Data);
  if (!shipped->data) return {};  // the shipped file's own fault is reported when it is laid out
  const BuildingData& d = *shipped->data;
  if (saved.DimensionsX == d.DimensionsX && saved.DimensionsY == d.DimensionsY &&
      saved.DiggableLayerCount == d.DiggableLayerCount && saved.LayerCount == d.LayerCount) {
    return {};
  }
  return "the saved site is " + GridText(saved) + "; \"" + info.Data.name + "\" is " + GridText(d);
}

}  // namespace

DigManager::DigManager() {
  WantsUpdate();
  // A neighbour search appends at most four cells a round for fifty rounds.
  searchScratch.reserve(256);
}

void DigManager::Awake() { RegisterInstance(this); }

void DigManager::Update() {
  TakeDownSome(blocksTakenDownPerFrame);
  LayOutSome(blocksLaidOutPerFrame);
  DropRetiredRecords();
  // The development keys of the game speed; the time booster owns the scale.
  auto& input = GetInput();
  TimeBooster* booster = TimeBooster::Instance();
  if (!booster) return;
  if (input.GetKeyDown(engine::Key::K)) booster->DevelopmentFaster();
  if (input.GetKeyDown(engine::Key::R)) booster->DevelopmentNormal();
}

const BuildingProgression& DigManager::CurrentProgression() const {
  return buildingProgression ? *buildingProgression : progressionA;
}

// === lay-out and completion ===================================================================

engine::Vec3 DigManager::PlacementOf(const BlockData& b, int dimensionsX, int dimensionsY) {
  // Diggable layer -k and building layer k share height k: the mound stands where the building
  // will rise, on the base at height 0. A block's origin is its bottom face, half a cell below
  // the middle of its cell.
  return {static_cast<float>(b.GridX) - static_cast<float>(dimensionsX - 1) * 0.5f,
          static_cast<float>(std::abs(b.GridZ)) - 0.5f,
          static_cast<float>(b.GridY) - static_cast<float>(dimensionsY - 1) * 0.5f};
}

bool DigManager::Load(const TextAsset& file) {
  BuildingData data;
  return ReadChecked(file, data) && LayOutChecked(data, true);
}

bool DigManager::ReadChecked(const TextAsset& file, BuildingData& data) const {
  const auto problems = BuildingManager::Check(file, blockInfo.get(), &data);
  if (problems.empty()) return true;
  for (const auto& p : problems) engine::Log::Warning(FormatProblem(file.name, p));
  engine::Log::Warning("Building \"" + file.name + "\" is malformed; the site is left as it was.");
  return false;
}

bool DigManager::Load(const BuildingData& loaded) { return LayOut(loaded, false); }

bool DigManager::LayOut(const BuildingData& data, bool fresh) {
  // Without a block table nothing is laid out; LayOutChecked says so.
  if (const auto problems = blockInfo ? ValidateBuilding(data, blockInfo.get()) : std::vector<BuildingProblem>{};
      !problems.empty()) {
    for (const auto& p : problems) engine::Log::Warning(FormatProblem("building", p));
    engine::Log::Warning("Building is malformed; the site is left as it was.");
    return false;
  }
  return LayOutChecked(data, fresh);
}

bool DigManager::LayOutChecked(const BuildingData& data, bool fresh) {
  if (!blockInfo) {
    engine::Log::Warning("The site has no block table; nothing is laid out.");
    return false;
  }
  Grids grids = BeginLayOut(data);
  for (const BlockData& rec : data.Blocks) LayBlock(rec, fresh, grids);
  FinishLayOut(std::move(grids), fresh);
  return true;
}

DigManager::Grids DigManager::BeginLayOut(const BuildingData& data) {
  const int dx = data.DimensionsX, dy = data.DimensionsY, lc = data.LayerCount;
  Grids grids(static_cast<std::size_t>(lc),
              std::vector<std::vector<Block*>>(static_cast<std::size_t>(dx), std::vector<Block*>(static_cast<std::size_t>(dy), nullptr)));
  dimensions = {dx, dy, 0};
  offset = data.DiggableLayerCount;
  ForgetRecords();
  kept = {dx, dy, offset, lc, std::vector<BlockRecord>(static_cast<std::size_t>(lc) * static_cast<std::size_t>(dx) * static_cast<std::size_t>(dy)), {}};
  return grids;
}

void DigManager::LayBlock(const BlockData& rec, bool fresh, Grids& grids) {
  const int dx = dimensions.x, dy = dimensions.y;
  engine::Scene& scene = GetScene();
  const BlockTemplate* tmpl = blockInfo->GetBlockForID(rec.BlockID);
  if (!tmpl) return;  // validated before; kept for templates swapped under us
  engine::SceneObject& obj = scene.Instantiate(tmpl->tmpl, &Owner());
  Block* block = obj.GetComponent<Block>();
  if (!block) {
    engine::Log::Warning("Block template \"" + tmpl->name + "\" makes no block.");
    scene.Destroy(obj);
    return;
  }
  obj.transform.SetLocalPosition(PlacementOf(rec, dx, dy));
  obj.transform.SetLocalEulerAngles({0, rec.Rotation, 0});
  block->Offset = offset;
  block->KeepTurn = restoringSave;
  block->SetGridPosition({rec.GridX, rec.GridY, rec.GridZ});
  const auto tint = engine::Colour::ParseHtml("#" + rec.hexColour);
  if (tint) block->SetBlockTint(*tint);
  block->SetProgress(rec.Progress);

  if (rec.HasReward) {
    if (const RewardTemplate* rt = blockInfo->GetRewardForID(rec.RewardData.id)) {
      engine::SceneObject& robj = scene.Instantiate(rt->tmpl, &Owner());
      if (RewardObject* reward = robj.GetComponent<RewardObject>()) {
        reward->Type = rec.RewardData.rewardType;
        reward->RewardAmount = rec.RewardData.rewardValue;
        robj.transform.SetLocalEulerAngles({0, rec.RewardData.rotation, 0});
        if (tint) reward->SetBlockTint(*tint);
        // Claimed before Setup: a reward already taken must not listen for its block.
        if (rec.RewardData.claimed) reward->SetClaimed();
        reward->Setup(*block);
        block->linkedReward = engine::Ref<RewardObject>(reward);
      }
    }
  }

  if (IsWork(block)) {
    // Moving on weighs a built block twice; a restore counts every block once.
    const int weight = (fresh && block->Type == BlockType::Buildable) ? 2 : 1;
    blockCount += weight;
    block->countingSite = this;
    block->completionWeight = weight;
  }
  const int layer = LayerIndexOf(rec, offset);
  grids[static_cast<std::size_t>(layer)][static_cast<std::size_t>(rec.GridX)][static_cast<std::size_t>(rec.GridY)] = block;
  const std::size_t cell = kept.CellIndex(layer, rec.GridX, rec.GridY);
  block->KeepRecordIn(&kept.cells[cell]);
  if (block->linkedReward) rewardBlocks.emplace_back(cell, block);
}

void DigManager::FinishLayOut(Grids grids, bool fresh) {
  const std::size_t lc = grids.size();
  std::vector<BlockLayer> laid(lc);
  layers.clear();
  for (std::size_t i = 0; i < lc; ++i) laid[i].Setup(static_cast<int>(i), layerStrengthScaling, std::move(grids[i]));
  laidOutScaling = layerStrengthScaling;
  layers = std::move(laid);
  buildingReady = true;

  if (fresh || !CheckDigComplete()) CallSetUpOnBuilders();
  if (GameCamera* camera = cam.Get()) camera->Setup();
  UpdateProgressBar();
}

void DigManager::LayOutSome(std::size_t count) {
  if (!layingOut) return;
  PendingLayOut& pending = *layingOut;
  const std::size_t end = std::min(pending.data.Blocks.size(), pending.next + std::min(count, SIZE_MAX - pending.next));
  for (; pending.next < end; ++pending.next) LayBlock(pending.data.Blocks[pending.next], pending.fresh, pending.grids);
  if (pending.next < pending.data.Blocks.size()) return;
  PendingLayOut done = std::move(pending);
  layingOut.reset();
  FinishLayOut(std::move(done.grids), done.fresh);
  ShowNextBuilding();
}

float DigManager::ProgressFill() const {
  // Nothing to dig or build: the building is as done as it will get.
  if (blockCount <= 0) return 1.0f;
  return static_cast<float>(completedCount) / static_cast<float>(blockCount);
}

void DigManager::CountCompleted(int weight) {
  completedCount += weight;
  UpdateProgressBar();
}

void DigManager::UpdateProgressBar() {
  if (engine::Image* bar = progressBar.Get()) bar->fillAmount = ProgressFill();
}

bool DigManager::AllWorkDone() const {
  // A block is done once its progress reaches the strength its layer gave it when it was laid
  // out, and its record holds its progress: one array is read, not tens of thousands of blocks.
  const std::size_t perLayer = static_cast<std::size_t>(kept.dimensionsX) * static_cast<std::size_t>(kept.dimensionsY);
  auto record = kept.cells.begin();
  for (int layer = 0; layer < kept.layerCount; ++layer) {
    const float dig = BlockStrength(BlockType::Diggable, layer, laidOutScaling);
    const float build = BlockStrength(BlockType::Buildable, layer, laidOutScaling);
    for (const auto end = record + static_cast<std::ptrdiff_t>(perLayer); record != end; ++record) {
      if (!record->present) continue;
      if (record->type == BlockType::Diggable && !(record->progress >= dig)) return false;
      if (record->type == BlockType::Buildable && !(record->progress >= build)) return false;
    }
  }
  return true;
}

bool DigManager::CheckFullyComplete() {
  if (!buildingReady || !AllWorkDone()) return false;
  ClearMiners();
  const BuildingProgression& progression = CurrentProgression();
  if (!completed) {
    completed = true;
    if (!progression.Empty() && buildID <= progression.MaxLevel()) {
      if (auto* xp = ProgressionManager::Instance())
        xp->AddXP(static_cast<float>(progression.GetBuilding(buildID).RewardXP), false);
    }
  }
  OnComplete.Invoke();
  if (buildID < progression.MaxLevel()) {
    if (auto* b = nextLevelButton.Get()) b->SetActive(true);
  } else {
    if (auto* d = demoCompleteObject.Get()) d->SetActive(true);
    if (auto* b = nextLevelButton.Get()) b->SetActive(false);
  }
  return true;
}

bool DigManager::CheckDigComplete() {
  for (auto& layer : layers)
    if (!layer.CheckLayerComplete()) return false;
  CheckFullyComplete();
  return true;
}

void DigManager::AddBuilder(ISiteWorker& toAdd) {
  if (CheckFullyComplete()) return;
  if (!minerSet.insert(&toAdd).second) return;
  auto* object = dynamic_cast<engine::Object*>(&toAdd);
  miners.push_back({&toAdd, engine::Ref<engine::Object>(object), object != nullptr});
}

void DigManager::RemoveBuilder(ISiteWorker& toRemove) {
  // Builders leaving after the list was cleared (a finished building) are not in it: no scan.
  if (minerSet.erase(&toRemove) == 0) return;
  miners.erase(std::remove_if(miners.begin(), miners.end(), [&](const Worker& w) { return w.worker == &toRemove; }),
               miners.end());
}

void DigManager::ClearMiners() {
  miners.clear();
  minerSet.clear();
}

void DigManager::CallSetUpOnBuilders() {
  miners.erase(std::remove_if(miners.begin(), miners.end(),
                              [this](const Worker& w) {
                                if (w.Alive()) return false;
                                minerSet.erase(w.worker);
                                return true;
                              }),
               miners.end());
  // SetUp may register or remove builders; work on a copy.
  const auto snapshot = miners;
  for (const auto& w : snapshot)
    if (w.Alive()) w.worker->SetUp();
}

// === moving on ================================================================================

void DigManager::SetSky(int skyId) {
  if (SkyBehaviour* sky = skyController.Get()) sky->SetPreset(skyId);
}

void DigManager::TakeUpLevel(int level) {
  const BuildingInfo& info = CurrentProgression().GetBuilding(level);
  SetSky(info.skyId);
  completed = false;
  layerStrengthScaling = info.LayerStrengthScaling;
}

void DigManager::StartNextBuilding() {
  // The control stays on screen during the fade; a second press must not move on twice.
  if (movingOn || !buildingReady || !completed) {
    engine::Log::Info("Next building not started: the building is not complete and open.");
    return;
  }
  if (buildID >= CurrentProgression().MaxLevel()) {
    engine::Log::Info("Next building not started: this is the last building.");
    return;
  }
  buildingReady = false;
  movingOn = true;
  Analytics::ProgressionEvent("complete", "level_" + std::to_string(buildID));
  const engine::Ref<DigManager> self(this);
  if (GameCamera* camera = cam.Get()) {
    camera->Transition(1, false, [self] {
      if (DigManager* site = self.Get()) site->AfterCover();
    });
  } else {
    AfterCover();
  }
}

void DigManager::AfterCover() {
  // The old building goes while the screen is covered, before anything of the next is laid.
  ClearSite(true);
  if (auto* game = GameManager::Instance()) game->Reset();
  buildID += 1;
  const BuildingInfo& info = CurrentProgression().GetBuilding(buildID);
  TakeUpLevel(buildID);
  // Laid out a frame's share at a time from this frame on (a small building all in this one).
  BuildingData data;
  const bool readable = ReadChecked(info.Data, data);
  if (readable && blockInfo) {
    layingOut = PendingLayOut{std::move(data), 0, true, {}};
    layingOut->grids = BeginLayOut(layingOut->data);
    LayOutSome(blocksLaidOutPerFrame);
    return;
  }
  if (readable) LayOutChecked(data, true);  // says the site has no block table
  ShowNextBuilding();
}

void DigManager::ShowNextBuilding() {
  OnNextBuildingShown.Raise();
  movingOn = false;
  StartRoutine(FadeInOnceCleared());
}

engine::Routine DigManager::FadeInOnceCleared() {
  // The screen stays covered while old blocks stand; the game goes on meanwhile.
  while (!takingDown.empty()) co_await engine::NextFrame();
  if (GameCamera* camera = cam.Get()) camera->Transition(1, true, nullptr);
}

Block* DigManager::NextToTakeDown() {
  while (!takingDown.empty()) {
    const auto& grid = takingDown.back().GetBlocks();
    const std::size_t side = grid.empty() ? 1 : std::max<std::size_t>(grid.front().size(), 1);
    for (; takingDownCells > 0; --takingDownCells) {
      const std::size_t cell = takingDownCells - 1;
      if (Block* b = grid[cell / side][cell % side]) return b;
    }
    takingDown.pop_back();
    takingDownCells = takingDown.empty() ? 0 : CellsOf(takingDown.back());
  }
  return nullptr;
}

void DigManager::TakeDownSome(std::size_t most) {
  // From the top layer down, each from its last cell: the reverse of the order they were laid
  // out in, so each frame's share stands at the end of the site's list of objects, which closes
  // up over that share only.
  for (; most > 0; --most) {
    Block* b = NextToTakeDown();
    if (!b) return;
    --takingDownCells;
    if (b->Owner().ActiveInHierarchy()) GetScene().Destroy(b->Owner());
  }
  NextToTakeDown();  // nothing but empty cells left: nothing is left
}

void DigManager::SkipBuilding() {
  if (buildID >= CurrentProgression().MaxLevel()) return;
  if (movingOn) {
    engine::Log::Info("Skip ignored: the site is already moving on.");
    return;
  }
  buildingReady = false;

  // Only the builders on this site go; the collection's previews and cards stay.
  std::vector<ISiteWorker*> workers;
  Owner().GetComponentsInChildren(workers, true);
  for (auto it = workers.rbegin(); it != workers.rend(); ++it)
    if (auto* c = dynamic_cast<engine::Component*>(*it)) GetScene().Destroy(c->Owner());
  ClearMiners();

  OnComplete.Invoke();
  if (auto* game = GameManager::Instance()) game->Reset();
  Reset();
  buildID += 1;
  const BuildingInfo& info = CurrentProgression().GetBuilding(buildID);
  TakeUpLevel(buildID);
  Load(info.Data);
}

void DigManager::ForgetRecords() {
  for (const auto& layer : layers)
    for (const auto& column : layer.GetBlocks())
      for (Block* b : column)
        if (b) b->KeepRecordIn(nullptr);
  kept.cells.clear();
  kept.layerCount = 0;
  rewardBlocks.clear();
}

void DigManager::RetireRecords() {
  retiredRecords.push_back(std::move(kept.cells));
  kept.cells.clear();
  kept.layerCount = 0;
  rewardBlocks.clear();
  updatesSinceTakenDown = 0;
}

void DigManager::DropRetiredRecords() {
  if (!takingDown.empty()) {
    updatesSinceTakenDown = 0;
    return;
  }
  // The first update with nothing left to take down may come before the frame's end that
  // destroys the last blocks handed over (a site cleared between frames); the second follows it.
  if (retiredRecords.empty() || ++updatesSinceTakenDown < 2) return;
  retiredRecords.clear();
}

void DigManager::Reset() { ClearSite(false); }

void DigManager::ClearSite(bool spread) {
  LayOutSome(SIZE_MAX);  // a building half laid out is cleared whole
  buildingReady = false;
  blockCount = completedCount = 0;
  TakeDownSome(SIZE_MAX);  // what an earlier move left standing goes now
  // The rewards go at once: none stays to be claimed under the cover.
  if (spread)
    for (const auto& [cell, block] : rewardBlocks)
      if (RewardObject* reward = block->linkedReward.Get()) GetScene().Destroy(reward->Owner());
  // The site's blocks are those of its layers: the active ones go (found without walking the
  // site's objects, which a large site has tens of thousands of). Only the site destroys them,
  // so the layers' pointers hold until they are taken down.
  takingDown = std::move(layers);
  layers.clear();
  takingDownCells = takingDown.empty() ? 0 : CellsOf(takingDown.back());
  TakeDownSome(spread ? blocksTakenDownPerFrame : SIZE_MAX);
  RetireRecords();
  engine::Vec3 angles = defaultRotation;
  if (const engine::SceneObject* parent = Owner().Parent()) angles.y -= parent->WorldYaw();
  Owner().transform.SetLocalEulerAngles(angles);
  OnReset.Invoke();
}

// === builder queries ==========================================================================

Block* DigManager::GetRandomTarget() {
  for (auto& layer : layers) {
    if (layer.CheckLayerComplete()) continue;
    // Counted, then picked: the same draw as choosing from GetAllUncomplete's free blocks,
    // without building the list.
    int count = 0;
    for (const auto& column : layer.GetBlocks())
      for (const Block* b : column) count += IsFreeWork(b) ? 1 : 0;
    if (count == 0) continue;
    int pick = GetRandom().Range(0, count);
    for (const auto& column : layer.GetBlocks())
      for (Block* b : column) {
        if (!IsFreeWork(b)) continue;
        if (pick-- == 0) return b;
      }
  }
  engine::Log::Info("No diggable blocks available");
  return nullptr;
}

Block* DigManager::GetNextBlock(GridPos previousID) {
  if (previousID.z < 0 || previousID.z >= LayerCount()) return GetRandomTarget();
  const BlockLayer& layer = layers[static_cast<std::size_t>(previousID.z)];
  engine::Random& random = GetRandom();
  std::vector<Block*>& candidates = searchScratch;
  candidates.clear();
  layer.GetAdjacent(previousID, candidates, true, &random);
  // Fifty rounds bound the cost of a request; after that the layer-wide pick takes over.
  for (int round = 0; round < 50 && !candidates.empty(); ++round) {
    Block* head = candidates.front();
    if (IsFreeWork(head)) return head;
    if (head) layer.GetAdjacent(head->GridPosition(), candidates, true, &random);
    candidates.erase(candidates.begin());
  }
  return GetRandomTarget();
}

Block* DigManager::GetBlockClosestToCamera(int layer) {
  Block* corner = GetBlock(layer, 0, 0);
  if (IsWork(corner) && !corner->Complete()) return corner;
  return GetNextBlock({0, 0, layer});
}

std::vector<Block*> DigManager::GetAdjacentBlocks(GridPos target) const {
  std::vector<Block*> out;
  if (target.z < 0 || target.z >= LayerCount()) return out;
  layers[static_cast<std::size_t>(target.z)].GetAdjacent(target, out, false, nullptr);
  return out;
}

Block* DigManager::GetRandomWalkable(GridPos currentPos) {
  if (currentPos.z < 0 || currentPos.z >= LayerCount()) return nullptr;
  engine::Random& random = GetRandom();
  const int x = random.Range(0, dimensions.x);
  const int y = random.Range(0, dimensions.y);
  return GetBlock(currentPos.z, x, y);
}

Block* DigManager::GetBlock(int layer, int x, int y) const {
  if (layer < 0 || layer >= LayerCount()) return nullptr;
  return layers[static_cast<std::size_t>(layer)].GetBlock(x, y);
}

const std::vector<std::vector<Block*>>& DigManager::GetBlocksForLayer(int layer) const {
  assert(layer >= 0 && layer < LayerCount() && "GetBlocksForLayer needs a valid layer index");
  if (layer < 0 || layer >= LayerCount()) return NoGrid();
  return layers[static_cast<std::size_t>(layer)].GetBlocks();
}

bool DigManager::IsLayerComplete(int toCheck) {
  assert(toCheck >= 0 && toCheck < LayerCount() && "IsLayerComplete needs a valid layer index");
  if (toCheck < 0 || toCheck >= LayerCount()) return false;
  return layers[static_cast<std::size_t>(toCheck)].CheckLayerComplete();
}

bool DigManager::IsWalkable(const Block& b) const {
  const GridPos p = b.GridPosition();
  // On layer 0 both neighbours are the block itself, which keeps builders off the mound's top.
  const int s = p.z == 0 ? 0 : 1;
  const Block* next = GetBlock(p.z + s, p.x, p.y);
  const Block* prev = GetBlock(p.z - s, p.x, p.y);
  const bool nextOpen = next == nullptr || next->IsEmpty();
  const bool prevSolid = prev != nullptr && !prev->IsEmpty();
  switch (b.Type) {
    case BlockType::Base: return true;
    case BlockType::Diggable: return b.Complete() ? prevSolid : nextOpen;
    case BlockType::Buildable: return b.Complete() ? nextOpen : prevSolid;
    case BlockType::Empty: return (next && !next->IsEmpty()) ? false : prevSolid;
  }
  return false;
}

void DigManager::ActivateTNT(float radius, engine::Vec3 center) {
  if (engine::ParticleEffect* fx = explosion.Get()) {
    fx->Owner().transform.SetLocalPosition(center);
    fx->Owner().transform.SetLocalScale({radius, radius, radius});
    fx->Play();
  }
  std::vector<Block*> inRange;
  for (const auto& layer : layers)
    for (const auto& column : layer.GetBlocks())
      for (Block* b : column) {
        // The centre is a cell middle too (where a bomb sits), so block middles are measured.
        if (b && engine::Distance(MiddleOf(*b), center) < radius) inRange.push_back(b);
      }
  int count = 0;
  for (Block* b : inRange) {
    if (b->Type != BlockType::Diggable || b->Complete()) continue;
    b->SetComplete();
    // The blast pays for these blocks here; no builder may pay for them again.
    b->GoldClaimed = true;
    OnBlockBlasted.Raise(*b);
    ++count;
  }
  if (auto* audio = AudioManager::Instance()) audio->Play("Explosion", Owner().WorldMatrix().TransformPoint(center), 1.0f);
  auto* resources = ResourceManager::Instance();
  const double income = resources ? resources->IncomeMultiplier() : 1.0;
  const double gold = income * (count * 10.0);
  if (resources) resources->AddResource(Resource::Gold, gold);
  if (auto* xp = ProgressionManager::Instance()) xp->AddXP(static_cast<float>(count), true);
  ShowGoldText(Owner(), center + engine::Vec3{0, 2, 0}, gold);
  OnBlast.Raise(count);
}

// === save participation =======================================================================

SiteProgress DigManager::TakeProgress() const {
  SiteProgress progress = kept;
  for (const auto& [cell, block] : rewardBlocks)
    if (const RewardObject* reward = block->linkedReward.Get()) progress.rewards.emplace_back(cell, reward->GetData());
  std::sort(progress.rewards.begin(), progress.rewards.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return progress;
}

BuildingData DigManager::GetBuildingData() const { return TakeProgress().ToBuilding(); }

void DigManager::Save(SaveDataWrapper saveData) {
  LayOutSome(SIZE_MAX);  // the whole building is saved
  // The records are copied now; the building and its text are made by the save writer's thread.
  saveData.AddText("buildProgress", [progress = TakeProgress()] { return progress.ToText(); });
  saveData.Add("currentBuildID", buildID);
  saveData.Add("buildingCompleted", completed);
}

void DigManager::ChooseProgression() {
  buildingProgression = ABTestManager::Current() == ABTestManager::Group::A ? &progressionA : &progressionB;
}

void DigManager::Load(LoadDataWrapper loadedData) {
  // What PrepareLoad read from this table, taken whichever way the load goes.
  std::optional<ReadProgress> prepared = std::exchange(preparedProgress, std::nullopt);
  ChooseProgression();
  const BuildingProgression& progression = CurrentProgression();
  if (progression.Empty()) {
    engine::Log::Error("The site has no buildings to lay out.");
    return;
  }
  if (loadedData.HasTag("currentBuildID")) {
    const int saved = loadedData.LoadData<int>("currentBuildID", 0);
    buildID = std::clamp(saved, 0, progression.MaxLevel());
    if (buildID != saved) {
      engine::Log::Warning("Saved building number " + std::to_string(saved) + " is not in the list; using " +
                           std::to_string(buildID) + ".");
    }
    const BuildingInfo& info = progression.GetBuilding(buildID);
    layerStrengthScaling = info.LayerStrengthScaling;
    SetSky(info.skyId);
    OnLevelRestored.Raise(buildID);
  }
  if (loadedData.HasTag("buildingCompleted")) completed = loadedData.LoadData<bool>("buildingCompleted", false);

  const BuildingInfo& info = progression.GetBuilding(buildID);
  if (!loadedData.HasTag("buildProgress")) {
    engine::Log::Warning("The save holds no building progress; laying out \"" + info.Data.name + "\" afresh.");
    Load(info.Data);
    return;
  }
  const std::string* text = loadedData.LoadText("buildProgress");
  const ReadProgress read = prepared ? std::move(*prepared) : ReadSavedProgress(*text);
  const auto& problems = read.problems;
  const BuildingData& saved = read.building;
  if (!problems.empty()) {
    for (const auto& p : problems) engine::Log::Warning(FormatProblem("buildProgress", p));
    engine::Log::Warning("Saved building progress is malformed; laying out \"" + info.Data.name + "\" afresh.");
    Load(info.Data);
    return;
  }
  if (const std::string other = OtherGrid(saved, info); !other.empty()) {
    engine::Log::Warning("buildProgress: " + other);
    engine::Log::Warning("Saved building progress is not this level's building; laying out \"" + info.Data.name +
                         "\" afresh.");
    Load(info.Data);
    return;
  }
  restoringSave = true;
  LayOutChecked(saved, false);
  restoringSave = false;
}

DigManager::ReadProgress DigManager::ReadSavedProgress(const std::string& text) const {
  ReadProgress read;
  read.problems = CheckBuildingText(text, blockInfo.get(), &read.building);
  return read;
}

void DigManager::PrepareLoad(LoadDataWrapper loadedData) {
  preparedProgress.reset();
  // A value of the wrong kind is left for Load to report.
  if (const auto* text = std::get_if<std::string>(loadedData.GetData().Get("buildProgress"))) {
    preparedProgress = ReadSavedProgress(*text);
  }
}

void DigManager::LoadDefault() {
  ChooseProgression();
  const BuildingProgression& progression = CurrentProgression();
  if (progression.Empty()) {
    engine::Log::Error("The site has no buildings to lay out.");
    return;
  }
  buildID = 0;
  completed = false;
  const BuildingInfo& info = progression.GetBuilding(0);
  layerStrengthScaling = info.LayerStrengthScaling;
  SetSky(info.skyId);
  if (auto data = BuildingManager::Load(info.Data)) Load(*data);
}

}  // namespace cobbleton
