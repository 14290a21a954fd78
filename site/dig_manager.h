// DigManager: the site. It owns the building on the site: picks the progression by test group,
// lays a building out from its file or from saved progress, counts finished blocks for the
// progress bar, keeps the builders working on it, detects completion, grants the building's
// XP and moves on. It answers the builders' questions (next block, walkability) and sets off
// explosions. Its object's transform is the site origin: every block, reward, builder and site
// effect is placed under it, and site-local positions are relative to it.
//
// Managers below it (resources, progression, pool, audio, game reset, analytics, test group) are
// called through their instances; the parts above it (map, tutorial, builders) hear it through
// its action lists and events.
//
// Sections: lay-out and completion, moving on, builder queries, save participation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/single_instance.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"
#include "site/block.h"
#include "site/block_lookup.h"
#include "site/building_data.h"
#include "site/building_progression.h"
#include "site/site_progress.h"
#include "site/site_worker.h"

namespace cobbleton {

class GameCamera;
class SkyBehaviour;

class DigManager : public engine::Component,
                   public engine::SingleInstance<DigManager>,
                   public ISaveLoad {
 public:
  DigManager();

  // --- scene-set ---
  BuildingProgression progressionA, progressionB;
  std::shared_ptr<const BlockLookup> blockInfo;
  engine::Ref<GameCamera> cam;
  engine::Ref<engine::ParticleEffect> explosion;
  engine::Ref<SkyBehaviour> skyController;
  engine::Ref<engine::SceneObject> nextLevelButton, demoCompleteObject;
  engine::Ref<engine::Image> progressBar;
  engine::ActionList OnComplete, OnReset;
  engine::Vec3 defaultRotation{0, -135, 0};
  // Old blocks taken down in a frame after a move under cover: a 54,000-block site goes in 27
  // frames (under a second), each of them taking about a millisecond for it.
  std::size_t blocksTakenDownPerFrame = 2000;
  // The blocks of the next building laid out in a frame after a move: a larger building is laid
  // out over the frames under the cover (the castle in ten), each taking about a millisecond.
  std::size_t blocksLaidOutPerFrame = 1000;

  // --- what the site tells the parts above it ---
  // The saved level was taken up on load (the world map shows it).
  engine::Event<int> OnLevelRestored;
  // The next building has been laid out after the move (the tutorial shows its step again).
  // Its completion is OnComplete (the tutorial hides).
  engine::Event<> OnNextBuildingShown;
  // A blast (ActivateTNT) completed this block without a stroke; the builders standing in its
  // cell find their ground again.
  engine::Event<const Block&> OnBlockBlasted;
  // A blast has ended, with the number of blocks it completed.
  engine::Event<int> OnBlast;

  // --- state ---
  [[nodiscard]] const BuildingProgression& CurrentProgression() const;
  [[nodiscard]] int LayerCount() const { return static_cast<int>(layers.size()); }
  [[nodiscard]] bool Completed() const { return completed; }
  [[nodiscard]] int BuildID() const { return buildID; }
  [[nodiscard]] GridPos GetDimensions() const { return {dimensions.x, dimensions.y, 0}; }
  // Layers from the base up (base plus building layers).
  [[nodiscard]] int GetHeight() const { return LayerCount() - offset; }
  [[nodiscard]] int Offset() const { return offset; }
  [[nodiscard]] int BlockCount() const { return blockCount; }
  [[nodiscard]] int CompletedCount() const { return completedCount; }
  [[nodiscard]] float LayerStrengthScaling() const { return layerStrengthScaling; }
  // True while a building is laid out and open for work.
  [[nodiscard]] bool CheckReady() const { return buildingReady; }
  // True from StartNextBuilding until the next building is laid out.
  [[nodiscard]] bool MovingOn() const { return movingOn; }
  // A building that moving on lays out over frames is not all laid out yet.
  [[nodiscard]] bool LayingOut() const { return layingOut.has_value(); }

  // --- lay-out and completion ---
  // Fresh variant (moving on): weight 1 per diggable, 2 per buildable block.
  bool Load(const TextAsset& file);
  // Restore variant (saved progress, a new game's first building): weight 1 for both.
  // Both validate first: a malformed building logs its problems and leaves the site as it was
  // (returns false).
  bool Load(const BuildingData& loaded);

  bool CheckFullyComplete();
  bool CheckDigComplete();
  void UpdateProgressBar();
  // Fill shown by the bar: completed / total weight; full for a building with nothing to do.
  [[nodiscard]] float ProgressFill() const;

  void AddBuilder(ISiteWorker& toAdd);
  void RemoveBuilder(ISiteWorker& toRemove);
  [[nodiscard]] std::size_t BuilderCount() const { return miners.size(); }

  // --- moving on ---
  // Only while the building is complete and open and a next level exists: analytics, fade to
  // covered, then (covered) clear the site, game reset, lay out the next level, fade in.
  void StartNextBuilding();
  // Jumps to the next level at once (no XP, no analytics, no fade); nothing at the last level
  // or while a move is under way.
  void SkipBuilding();
  // Clears the site: destroys its blocks and rewards, turns it back to defaultRotation,
  // empties the layers and zeroes the counters, then runs OnReset.
  void Reset();

  // --- builder queries ---
  [[nodiscard]] Block* GetRandomTarget();
  [[nodiscard]] Block* GetNextBlock(GridPos previousID);
  [[nodiscard]] Block* GetBlockClosestToCamera(int layer);
  [[nodiscard]] std::vector<Block*> GetAdjacentBlocks(GridPos target) const;
  [[nodiscard]] Block* GetRandomWalkable(GridPos currentPos);
  [[nodiscard]] Block* GetBlock(int layer, int x, int y) const;
  [[nodiscard]] Block* GetBlock(GridPos b) const { return GetBlock(b.z, b.x, b.y); }
  // Valid layer index required.
  [[nodiscard]] const std::vector<std::vector<Block*>>& GetBlocksForLayer(int layer) const;
  [[nodiscard]] bool IsLayerComplete(int toCheck);
  [[nodiscard]] bool IsWalkable(const Block& b) const;
  // Completes every undug diggable block whose middle is strictly within `radius` of `center`
  // (site-local), marks them paid, and pays gold and XP for them.
  void ActivateTNT(float radius, engine::Vec3 center);

  // Site-local position of a record's block.
  [[nodiscard]] static engine::Vec3 PlacementOf(const BlockData& b, int dimensionsX, int dimensionsY);

  // --- save participation ---
  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override;
  // Reads and checks the saved building progress ahead of Load (it is a long text on a large
  // site), which then lays out what was read here.
  void PrepareLoad(LoadDataWrapper loadedData) override;
  void ForgetLoad() override { preparedProgress.reset(); }
  // The site as a building file record (what "buildProgress" holds).
  [[nodiscard]] BuildingData GetBuildingData() const;
  // The site's progress as a save takes it: a copy of the records its blocks keep.
  [[nodiscard]] SiteProgress TakeProgress() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend class Block;
  // A counted block has been completed (Block::countingSite).
  void CountCompleted(int weight);

  // Every block to dig or build is complete (from the kept records).
  [[nodiscard]] bool AllWorkDone() const;
  bool LayOut(const BuildingData& data, bool fresh);
  // LayOut of a building that ValidateBuilding has passed against blockInfo.
  bool LayOutChecked(const BuildingData& data, bool fresh);
  void ChooseProgression();
  void TakeUpLevel(int level);  // sky, completed = false, strength scaling
  void SetSky(int skyId);
  
  engine::Routine NextBuildingRoutine();
  void AfterCover();
  // Reset's work; `spread`: the blocks go a few thousand a frame (what a move under cover
  // does), the rest at the start of the next frames (TakeDownSome), each gone from the site's
  // layers and records at once.
  void ClearSite(bool spread);
  void TakeDownSome(std::size_t most);
  // The next old block to take down; nullptr when none is left. The empty cells and layers
  // passed on the way are dropped.
  Block* NextToTakeDown();
  // Fades the screen back in once the old blocks are all taken down.
  engine::Routine FadeInOnceCleared();
  void CallSetUpOnBuilders();
  void ClearMiners();
  // The blocks stop keeping their records; the records go.
  void ForgetRecords();
  // The records go from the site without a walk over the blocks: those still standing write
  // into the retired array until they are taken down, and it is dropped after that.
  void RetireRecords();
  // Drops the retired records once the blocks that wrote into them are destroyed.
  void DropRetiredRecords();

  struct Worker {
    ISiteWorker* worker;
    engine::Ref<engine::Object> life;
    bool tracked;
    [[nodiscard]] bool Alive() const { return !tracked || static_cast<bool>(life); }
  };

  // The building being laid out over frames (see blocksLaidOutPerFrame): its records, the next
  // one to lay, and the blocks laid so far by layer, x and y. Anything that reads the whole site
  // (a save, clearing it) has it laid out first.
  using Grids = std::vector<std::vector<std::vector<Block*>>>;
  struct PendingLayOut {
    BuildingData data;
    std::size_t next = 0;
    bool fresh = true;
    Grids grids;
  };
  std::optional<PendingLayOut> layingOut;
  // The building file's records, checked against the block table; false, with what is wrong
  // logged, when it is malformed.
  bool ReadChecked(const TextAsset& file, BuildingData& data) const;
  // Starts a lay-out: the sizes, the records and empty grids.
  Grids BeginLayOut(const BuildingData& data);
  // One block of the building into the scene and the grids; false when its template makes none.
  void LayBlock(const BlockData& rec, bool fresh, Grids& grids);
  // The laid blocks become the site's layers and the site is ready.
  void FinishLayOut(Grids grids, bool fresh);
  // Lays up to `count` more blocks of the pending lay-out, and finishes it with the last.
  void LayOutSome(std::size_t count);
  // After a move, once the next building is laid out: it is shown (the cover fades once the old
  // one is taken down).
  void ShowNextBuilding();

  std::vector<BlockLayer> layers;
  // The old building's layers still to take down after a move (out of the site's layers
  // already), the top one last, and the cells of the top one not yet gone through. Empty once
  // every old block is taken down.
  std::vector<BlockLayer> takingDown;
  std::size_t takingDownCells = 0;
  // The records of the buildings being taken down, and the updates since the last of their
  // blocks was handed to the scene to destroy (it destroys them at the end of that frame).
  std::vector<std::vector<BlockRecord>> retiredRecords;
  int updatesSinceTakenDown = 0;
  // The blocks' records (kept.cells, which the blocks write into) and the blocks that carry a
  // reward, by cell.
  SiteProgress kept;
  std::vector<std::pair<std::size_t, Block*>> rewardBlocks;
  std::vector<Worker> miners;
  std::unordered_set<const ISiteWorker*> minerSet;  // the workers in miners, to look one up at once
  const BuildingProgression* buildingProgression = nullptr;
  int blockCount = 0, completedCount = 0;
  bool completed = false;
  GridPos dimensions;
  float layerStrengthScaling = 1;
  float laidOutScaling = 1;  // the scaling the laid-out layers gave their blocks' strengths
  int offset = 0;
  int buildID = 0;
  bool buildingReady = false;
  bool movingOn = false;
  bool restoringSave = false;  // laying out saved progress: turns come from the save
  std::vector<Block*> searchScratch;  // reused by GetNextBlock
  // The saved building progress as read by PrepareLoad: its problems, or the building.
  struct ReadProgress {
    std::vector<BuildingProblem> problems;
    BuildingData building;
  };
  std::optional<ReadProgress> preparedProgress;
  [[nodiscard]] ReadProgress ReadSavedProgress(const std::string& text) const;
};

}  // namespace cobbleton
