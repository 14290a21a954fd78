/*
 * Runs a builder's life on the site as a chain of routines, from growing in, through repeated
 * work, to shrinking out. Either SetUp form picks a starting block and SetUpOn starts
 * SpawnRoutine, which hands over to UpdateTarget; from there MoveToBlock starts Interact, and
 * Interact calls UpdateTarget again. Each stage has to start the next, so one that returns early
 * leaves the builder standing. The stages share jobTarget, the block to work on, and currentPos,
 * the block stood on or worked from. Speeds and pay multiply the builder's own stats by
 * multipliers shared among all builders.
 */
#include "builders/builder_controller.h"

#include <algorithm>
#include <cmath>

#include "builders/site_crew.h"
#include "builders/power_builders.h"
#include "economy/progression_manager.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "economy/time_booster.h"
#include "engine/scene/motion.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "frame/object_pool.h"
#include "frame/save_manager.h"
#include "site/dig_manager.h"
#include "site/game_camera.h"
#include "ui/audio_manager.h"
#include "ui/effects/face_camera.h"

namespace cobbleton {

using engine::Vec3;

const char* StatTypeName(StatType t) {
  switch (t) {
    case StatType::DigSpeed: return "DigSpeed";
    case StatType::BuildSpeed: return "BuildSpeed";
    case StatType::EarningBonus: return "EarningBonus";
    case StatType::MoveSpeed: return "MoveSpeed";
  }
  // Reached for a number outside the enum, which a cast from an integer can produce.
  return "?";
}

// === stats ====================================================================================

void BuilderController::InitialiseGlobalStats() { globalStatMultipliers = StatValues{}; }

// The multipliers are left empty rather than set to ones; the next builder to wake makes them
// again. The auras are reset along with them because their bonuses are held in those multipliers.
void BuilderController::ResetStatics() {
  globalStatMultipliers.reset();
  digPower = 0.5f;
  AuraBuilderController::ResetAuras();
}

// Starts from all ones, so a stat without a bonus stays 1, and a listed one takes its level 0
// value. If two bonuses name the same stat, the later one wins.
void BuilderController::BuildStatValues() {
  statValues = StatValues{};
  for (const StatBonus& b : statBonuses) statValues[b.type] = b.baseAmount;
  statValuesMade = true;
}

void BuilderController::SetLevel(int value) {
  if (!statValuesMade) BuildStatValues();
  level = value;
  for (const StatBonus& b : statBonuses) statValues[b.type] = b.ValueAt(level);
}

// Counts the power multiplier as speed, although work applies it to the strength of each stroke.
// With a dig speed of 1.2 and a multiplier of 2 this returns 2.4, while the strokes keep the pace
// of 1.2.
float BuilderController::GetStatValue(StatType toGet) const {
  const float v = statValues[toGet];
  if (toGet == StatType::DigSpeed || toGet == StatType::BuildSpeed) return v * powerMultiplier;
  return v;
}

// Leaves powerMultiplier out because Interact already puts it into each stroke; including it here
// would count it twice. A stat of 1.2 with a shared multiplier of 1.5 and a statMultiplier of 2
// gives 3.6.
float BuilderController::EffectiveStat(StatType t) const {
  const float global = globalStatMultipliers ? (*globalStatMultipliers)[t] : 1.0f;
  return statValues[t] * global * statMultiplier;
}

// === life =====================================================================================

void BuilderController::Awake() {
  // Made only when absent, so a builder waking later does not wipe out bonuses already added to
  // the shared values.
  if (!globalStatMultipliers) InitialiseGlobalStats();
  engine::SceneObject& self = Owner();
  if (!anim) anim = engine::Ref<engine::Animator>(self.GetComponent<engine::Animator>());
  auto child = [&self](const char* name) { return self.Find(name); };
  if (!hammer)
    if (auto* o = child("hammer")) hammer = engine::Ref<engine::MeshRenderer>(o->GetComponent<engine::MeshRenderer>());
  if (!shovel)
    if (auto* o = child("shovel")) shovel = engine::Ref<engine::MeshRenderer>(o->GetComponent<engine::MeshRenderer>());
  if (!boostParticles)
    if (auto* o = child("Boost")) boostParticles = engine::Ref<engine::ParticleEffect>(o->GetComponent<engine::ParticleEffect>());
  if (!voice && !voiceName.empty()) voice = GetRuntime().audio.FindClip(voiceName);
  // Every flag exists from the start, so setting one later never grows the animator's table.
  if (engine::Animator* a = anim.Get())
    for (const char* flag : {"Walk", "Dig", "Build", "Cheer"}) a->SetBool(flag, false);
  SwapTool(Tool::None);
  BuildStatValues();
}

// Uses the cached site and crew instead of Site() and Crew(), so destruction never looks up or
// creates either one. After a Despawn the claim is already gone and the last call does nothing.
void BuilderController::OnDestroy() {
  if (DigManager* site = site_.Get()) site->RemoveBuilder(*this);
  if (SiteCrew* crew = crew_.Get()) crew->Leave(*this);
  ReleaseClaim();
}

// Cached after the first search; an empty reference makes the next call search again. The result
// can still be null, so callers check it.
DigManager* BuilderController::Site() {
  if (DigManager* s = site_.Get()) return s;
  DigManager* s = nullptr;
  if (engine::SceneObject* parent = Owner().Parent()) s = parent->GetComponentInParent<DigManager>();
  if (!s) s = DigManager::Instance();
  site_ = engine::Ref<DigManager>(s);
  return s;
}

// Only the latest claimed block is remembered, so ReleaseClaim clears the mark on that one alone.
void BuilderController::Claim(Block* b) {
  if (temporaryBuilder || !b) return;
  b->HasMiner = true;
  claimed_ = engine::Ref<Block>(b);
  holdsClaim = true;
}

// The holdsClaim test keeps a builder from clearing a mark that another builder set on the same
// block, and makes a second call harmless. If the block no longer exists, only the builder's own
// record is cleared.
void BuilderController::ReleaseClaim() {
  if (!holdsClaim) return;
  holdsClaim = false;
  if (Block* b = claimed_.Get()) b->HasMiner = false;
  claimed_.Reset();
}

SiteCrew* BuilderController::Crew() {
  if (SiteCrew* crew = crew_.Get()) return crew;
  DigManager* site = Site();
  if (!site) return nullptr;
  SiteCrew& crew = SiteCrew::Of(*site);
  crew_ = engine::Ref<SiteCrew>(&crew);
  return &crew;
}

// A block's position is taken as its bottom, so one at height 2 with a vertical scale of 0.5 has
// its top at 2.5.
Vec3 BuilderController::BlockTop(const Block& b) {
  const engine::Transform& t = b.Owner().transform;
  return t.LocalPosition() + Vec3{0, t.LocalScale().y, 0};
}

Vec3 BuilderController::TopOf(const Block& b) {
  if (SiteCrew* crew = Crew()) return crew->GroundOf(b);
  return BlockTop(b);
}

void BuilderController::PlaceOn(Block* b) {
  if (!b) return;
  SiteCrew* crew = Crew();
  GetTransform().SetLocalPosition(crew ? crew->Stand(*this, *b) : BlockTop(*b));
}

void BuilderController::FaceTowards(Vec3 sitePoint) {
  const Vec3 d = sitePoint - GetTransform().LocalPosition();
  // Straight above or below there is no direction to turn to, so the present yaw stays. Height
  // plays no part in the turn.
  if (d.x == 0 && d.z == 0) return;
  // The figure looks along its forward, -z turned by its yaw.
  GetTransform().SetLocalYaw(std::atan2(-d.x, -d.z) * engine::kRadToDeg);
}

void BuilderController::SetFlag(const char* name, bool value) {
  if (engine::Animator* a = anim.Get()) a->SetBool(name, value);
}

void BuilderController::SetAnimSpeed(float speed) {
  if (engine::Animator* a = anim.Get()) a->speed = speed;
}

void BuilderController::SetUp() {
  DigManager* site = Site();
  if (!site || isSetup || site->CheckDigComplete()) return;
  SetUpOn(site->GetRandomTarget());
}

void BuilderController::SetUp(Block& spawnBlock) {
  DigManager* site = Site();
  if (!site || isSetup || site->CheckDigComplete()) return;
  SetUpOn(site->GetNextBlock(spawnBlock.GridPosition()));
}

// isSetup is set even when there is no block, so a later SetUp does nothing. The first target is
// taken here without a claim.
void BuilderController::SetUpOn(Block* start) {
  isSetup = true;
  jobTarget = engine::Ref<Block>(start);
  currentPos = engine::Ref<Block>(start);
  if (!start) {
    // Every unfinished block is claimed: there is nowhere to stand. The builder stays where it
    // was made, full size, and takes no part, like one whose work loop found no target.
    finished = true;
    return;
  }
  PlaceOn(start);
  if (!dustParticles)
    if (SiteCrew* crew = Crew()) dustParticles = engine::Ref<engine::ParticleEffect>(&crew->Dust());
  // The full size must be read before the scale is set to zero, since growing in and shrinking out
  // both multiply by it.
  initialScale = GetTransform().LocalScale();
  GetTransform().SetLocalScale(Vec3::Zero());
  Subscribe(TimeBooster::OnTimeScaleUpdated, [this](float tS) { UpdateBoostObjects(tS); });
  // The tools' own colours are kept so that UpdateBoostObjects can put them back when the boost
  // ends.
  if (hammer) hammerMat = hammer->colour;
  if (shovel) shovelMat = shovel->colour;
  StartRoutine(SpawnRoutine());
}

engine::Routine BuilderController::SpawnRoutine() {
  ObjectPool* pool = ObjectPool::Instance();
  if (engine::SceneObject* fx = pool ? pool->GetFromPool("SpawnParticles") : nullptr)
    fx->SetWorldPosition(Owner().WorldPosition());
  // Builders placed while the game starts up stay silent.
  AudioManager* audio = AudioManager::Instance();
  if (audio && voice && SaveManager::LoadingComplete() && GetTime().unscaledTime > 5.0)
    audio->Play(voice, Owner().WorldPosition(), 1);
  // With the default curve of half a second, 0.25 s in gives a curve value of 0.5, which then
  // passes through Motion::Scale.
  const float duration = spawnCurve.Duration();
  float t = 0;
  while (t < duration) {
    GetTransform().SetLocalScale(initialScale * engine::Motion::Scale(spawnCurve.Evaluate(t)));
    co_await engine::NextFrame();
    t += GetTime().unscaledDeltaTime;
  }
  // The loop ends before the curve's last value is applied, so the exact size is set here before
  // work starts.
  GetTransform().SetLocalScale(initialScale);
  UpdateTarget();
}

// Routines are stopped before the claim is released, so no work step can go on with a block that
// others may now take.
void BuilderController::Despawn() {
  leaving = true;
  StopAllRoutines();
  ReleaseClaim();
  // An inactive builder skips the farewell and is destroyed directly.
  if (!Owner().ActiveInHierarchy()) {
    GetScene().Destroy(Owner());
    return;
  }
  StartRoutine(DespawnRoutine());
}

// Plays the spawn curve backwards: with the default curve, 0.1 s in reads it at 0.4 s, a value of
// 0.8. It starts from the full size even if the builder was still growing in.
engine::Routine BuilderController::DespawnRoutine() {
  SetFlag("Dig", false);
  SetFlag("Build", false);
  SetFlag("Walk", false);
  SetFlag("Cheer", true);
  const float duration = spawnCurve.Duration();
  float t = 0;
  while (t < duration) {
    GetTransform().SetLocalScale(initialScale * engine::Motion::Scale(spawnCurve.Evaluate(duration - t)));
    co_await engine::NextFrame();
    t += GetTime().unscaledDeltaTime;
  }
  GetScene().Destroy(Owner());
}

// Switches visibility alone and leaves each tool's colour as it is; sparks already in the air are
// cleared so they do not linger from the previous tool.
void BuilderController::SwapTool(Tool toSwapTo) {
  if (engine::ParticleEffect* p = boostParticles.Get()) p->Clear();
  if (engine::MeshRenderer* h = hammer.Get()) h->visible = toSwapTo == Tool::Hammer;
  if (engine::MeshRenderer* s = shovel.Get()) s->visible = toSwapTo == Tool::Shovel;
  currentTool = toSwapTo;
}

// Both tools are tinted, not just the one in hand, because SwapTool does not touch colours and the
// other may be shown during the same boost.
void BuilderController::UpdateBoostObjects(float tS) {
  engine::ParticleEffect* sparks = boostParticles.Get();
  if (tS > 1) {
    if (sparks) sparks->Play();
    if (engine::MeshRenderer* h = hammer.Get()) h->colour = boostMaterial;
    if (engine::MeshRenderer* s = shovel.Get()) s->colour = boostMaterial;
    // The sparks come off the tool in hand.
    engine::MeshRenderer* tool = currentTool == Tool::Shovel   ? shovel.Get()
                                 : currentTool == Tool::Hammer ? hammer.Get()
                                                               : nullptr;
    // Moved only when the sparks hang elsewhere. With no tool in hand they stay under their
    // present parent.
    if (sparks && tool && sparks->Owner().Parent() != &tool->Owner()) {
      sparks->Owner().SetParent(&tool->Owner(), false);
      sparks->Owner().transform.SetLocalPosition(Vec3::Zero());
    }
  } else {
    if (sparks) sparks->Stop();
    if (engine::MeshRenderer* h = hammer.Get()) h->colour = hammerMat;
    if (engine::MeshRenderer* s = shovel.Get()) s->colour = shovelMat;
  }
}

void BuilderController::SetIdle() {
  // The kept main camera: a finished building stops every builder at once.
  engine::Camera* camera = MainCamera(GetScene());
  // Without a camera the builder keeps its facing and still cheers.
  if (camera) {
    // The camera's position in the site's space (the builder's parent).
    Vec3 point = camera->Owner().WorldPosition();
    if (engine::SceneObject* parent = Owner().Parent()) point = parent->WorldToLocalMatrix().TransformPoint(point);
    point.y = GetTransform().LocalPosition().y;
    FaceTowards(point);
  }
  SwapTool(Tool::None);
  SetFlag("Dig", false);
  SetFlag("Walk", false);
  SetFlag("Build", false);
  SetFlag("Cheer", true);
}

// === work loop ================================================================================

void BuilderController::UpdateTarget() {
  DigManager* site = Site();
  if (!site) return;
  if (!jobTarget && !finished) {
    Block* target = site->GetRandomTarget();
    jobTarget = engine::Ref<Block>(target);
    if (target) {
      Claim(target);
      Block* here = currentPos.Get();
      // Moves the builder's standing block to the same column in the target's layer, since paths
      // run within one layer. If that cell has no block, the target itself serves as the start.
      Block* below = here ? site->GetBlock(target->GridPosition().z, here->GridPosition().x, here->GridPosition().y)
                          : nullptr;
      currentPos = engine::Ref<Block>(below ? below : target);
    } else {
      finished = true;
    }
  }
  if (!jobTarget) return;

  // A freshly picked target passes through this test too.
  if (jobTarget->Complete()) {
    Block* next = site->GetNextBlock(jobTarget->GridPosition());
    jobTarget = engine::Ref<Block>(next);
    if (!next) {
      SetIdle();
      return;
    }
    Claim(next);
  }

  if (randomBlockOrder) {
    // The random target is not claimed; nor is the target just claimed above (the fresh pick
    // or the neighbour) kept, or it would hold other builders off a block nobody works on.
    ReleaseClaim();
    jobTarget = engine::Ref<Block>(site->GetRandomTarget());
    if (!jobTarget) return;
  }
  StartRoutine(MoveToBlock());
}

// Reads the cached site without searching for it, so Site() must have run first, as it does in
// both callers. Cells without a block are left out, and the order decides which neighbour is
// considered first.
int BuilderController::Neighbours(GridPos p, Block* out[4]) const {
  DigManager* site = site_.Get();
  int n = 0;
  if (!site) return 0;
  const GridPos cells[4] = {{p.x - 1, p.y, p.z}, {p.x, p.y - 1, p.z}, {p.x + 1, p.y, p.z}, {p.x, p.y + 1, p.z}};
  for (const GridPos& c : cells)
    if (Block* b = site->GetBlock(c)) out[n++] = b;
  return n;
}

bool BuilderController::FindPath(Block* target, std::vector<Block*>& path) {
  path.clear();
  DigManager* site = Site();
  if (!site || !target) return false;
  const GridPos goal = target->GridPosition();
  // Shifts the start to the goal's layer; if the column has no block there, the old block stays
  // the start.
  if (Block* here = currentPos.Get()) {
    if (Block* moved = site->GetBlock(goal.z, here->GridPosition().x, here->GridPosition().y))
      currentPos = engine::Ref<Block>(moved);
  }
  Block* start = currentPos.Get();
  if (!start) return false;
  if (start == target) return true;

  const GridPos dims = site->GetDimensions();
  const int cells = dims.x * dims.y;
  // The buffers only grow. One entry per cell is enough for the queue, because a cell is marked
  // seen when it is queued and so enters once.
  if (static_cast<int>(bfsParent_.size()) < cells) {
    bfsParent_.resize(cells);
    bfsSeen_.resize(cells);
    bfsQueue_.resize(cells);
    path_.reserve(cells);
  }
  // The parents need no clearing, since they are read back only for cells reached in this search.
  std::fill(bfsSeen_.begin(), bfsSeen_.begin() + cells, 0);
  // Numbers the cells of one layer: with dims.y of 5, cell (2, 3) becomes 13, and 13 / 5 and 13 %
  // 5 give 2 and 3 back.
  auto index = [&dims](GridPos p) { return p.x * dims.y + p.y; };

  const GridPos s = start->GridPosition();
  int head = 0, tail = 0;
  bfsQueue_[tail++] = index(s);
  bfsSeen_[index(s)] = 1;
  bfsParent_[index(s)] = -1;
  int found = -1;
  while (head < tail && found < 0) {
    const int cell = bfsQueue_[head++];
    const GridPos p{cell / dims.y, cell % dims.y, goal.z};
    Block* around[4];
    const int n = Neighbours(p, around);
    for (int i = 0; i < n; ++i) {
      const int c = index(around[i]->GridPosition());
      // The target is recognised as a neighbour before it is queued, which ends the search early
      // and still gives a path with the fewest steps.
      if (around[i] == target) {
        bfsParent_[c] = cell;
        found = c;
        break;
      }
      if (!bfsSeen_[c]) {
        bfsSeen_[c] = 1;
        bfsParent_[c] = cell;
        bfsQueue_[tail++] = c;
      }
    }
  }
  if (found < 0) return false;
  const int startCell = index(s);
  // The parents lead from the target back to the start, so the list is built in reverse and turned
  // round below. The start itself is not added.
  for (int c = found; c != startCell; c = bfsParent_[c]) path.push_back(site->GetBlock(goal.z, c / dims.y, c % dims.y));
  std::reverse(path.begin(), path.end());
  return true;
}

// Chooses a block to stand on, either the target or one of its neighbours, walks there and starts
// Interact. A builder already standing on a walkable target skips the choice.
engine::Routine BuilderController::MoveToBlock() {
  DigManager* site = Site();
  Block* target = jobTarget.Get();
  if (!site || !target) co_return;

  Block* candidate = site->IsWalkable(*target) ? target : nullptr;
  if (currentPos.Get() != candidate) {
    Block* around[4];
    const int n = Neighbours(target->GridPosition(), around);
    for (int i = 0; i < n; ++i) {
      Block* b = around[i];
      const bool walkable = site->IsWalkable(*b);
      // An empty walkable neighbour is preferred to an unfinished candidate, and any walkable
      // neighbour to a candidate that is not Diggable. In that second case later neighbours
      // replace earlier ones.
      if (walkable && candidate && ((b->IsEmpty() && !candidate->Complete()) || candidate->Type != BlockType::Diggable)) {
        candidate = b;
      } else if (!candidate) {
        // With no candidate yet, the first neighbour is taken whether walkable or not, so FindPath
        // has somewhere to go.
        candidate = b;
      } else if (Block* here = currentPos.Get()) {
        const Vec3 from = here->Owner().transform.LocalPosition();
        // Otherwise the block nearer to the builder's current one wins; on equal distances the
        // earlier candidate stays.
        if (engine::Distance(from, b->Owner().transform.LocalPosition()) <
            engine::Distance(from, candidate->Owner().transform.LocalPosition()))
          candidate = b;
      }
    }
  }

  if (!FindPath(candidate, path_)) {
    engine::Log::Warning(
        "Path could not be found to target. Autocompleting block so none are missing from final structure.");
    // A stroke of the block's whole Strength stands in for the work. No gold or experience is paid
    // for it, and clearing jobTarget makes UpdateTarget pick afresh.
    target->Interact(target->Strength);
    if (SiteCrew* crew = Crew()) crew->Settle(*target);
    ++BuilderTally::blocksAutocompleted;
    jobTarget.Reset();
    UpdateTarget();
    co_return;
  }

  // Read once for the whole walk, so a change of multiplier takes effect on the next walk.
  const float moveSpeed = EffectiveStat(StatType::MoveSpeed);
  SetFlag("Walk", true);
  SetAnimSpeed(moveSpeed);
  // Walking, it stands nowhere; the last step ends on its spot of the block it goes to.
  if (!path_.empty())
    if (SiteCrew* crew = Crew()) crew->Leave(*this);
  for (std::size_t i = 0; i < path_.size(); ++i) {
    Block* step = path_[i];
    Block* here = currentPos.Get();
    // The first step leaves from where the figure really stands, which may be off the middle of
    // its block; later steps start from the middle of the block just reached.
    const Vec3 from = i == 0 || !here ? GetTransform().LocalPosition() : TopOf(*here);
    currentPos = engine::Ref<Block>(step);
    // Only the last step asks the crew for a spot; blocks passed on the way are crossed at their
    // middle.
    SiteCrew* crew = i + 1 == path_.size() ? Crew() : nullptr;
    const Vec3 to = crew ? crew->Stand(*this, *step) : TopOf(*step);
    FaceTowards({to.x, GetTransform().LocalPosition().y, to.z});
    // Half a second of game time per block at speed 1, so a move speed of 1.25 takes 0.4 s.
    const float duration = 0.5f / moveSpeed;
    float t = 0;
    while (t < duration) {
      GetTransform().SetLocalPosition(engine::Lerp(from, to, t / duration));
      co_await engine::NextFrame();
      t += GetTime().deltaTime;
    }
  }
  // The last frame of a step stops short of its end: stand where the walk goes.
  PlaceOn(currentPos.Get());
  co_await engine::NextFrame();
  SetFlag("Walk", false);
  SetAnimSpeed(1);
  StartRoutine(Interact());
}

// Strikes the target until it is complete, pays for it once and returns to UpdateTarget. A target
// that is neither Diggable nor Buildable gets no strokes or pay here.
engine::Routine BuilderController::Interact() {
  DigManager* site = Site();
  Block* target = jobTarget.Get();
  bool digComplete = false;

  if (site && target) {
    if (currentPos.Get() == target)
      PlaceOn(target);
    else
      FaceTowards(BlockTop(*target));

    const char* flag = nullptr;
    Tool tool = Tool::None;
    float baseWait = 0;
    StatType speedStat = StatType::DigSpeed;
    if (target->Type == BlockType::Diggable) {
      flag = "Dig", tool = Tool::Shovel, baseWait = 1.0f, speedStat = StatType::DigSpeed;
    } else if (target->Type == BlockType::Buildable) {
      flag = "Build", tool = Tool::Hammer, baseWait = 0.5f, speedStat = StatType::BuildSpeed;
    }

    if (flag) {
      const float speed = EffectiveStat(speedStat);
      SetFlag(flag, true);
      SetAnimSpeed(speed);
      // The stroke lands midway between two equal waits, so a full dig stroke takes 2 s at speed 1
      // and 1 s at speed 2; building takes half as long. The speed is fixed until the next block.
      const float waitBefore = baseWait / speed;
      const float waitAfter = waitBefore;
      SwapTool(tool);

      // The loop holds its own reference and tests it after each wait, because the block can
      // vanish while the routine sleeps.
      engine::Ref<Block> workOn = jobTarget;
      while (workOn && !workOn->Complete()) {
        co_await engine::WaitSeconds(waitBefore);
        if (!workOn) break;  // the site was cleared meanwhile
        // digPower is read at every stroke, so an upgrade counts from the next one. At 0.5 with a
        // powerMultiplier of 2, a stroke adds 1.
        workOn->Interact(digPower * powerMultiplier);
        if (engine::ParticleEffect* dust = dustParticles.Get()) dust->BurstAt(BlockTop(*workOn));
        // The block's height changed: whoever stands in its cell goes with it.
        if (SiteCrew* crew = Crew()) crew->Settle(*workOn);
        if (Block* here = currentPos.Get()) {
          PlaceOn(here);
          if (here != workOn.Get()) FaceTowards(BlockTop(*workOn));
        }
        co_await engine::WaitSeconds(waitAfter);
      }

      if (workOn) {
        // Several builders can work on one block and all see it complete; the first to get here
        // sets the mark, and the others collect nothing.
        if (!workOn->GoldClaimed) {
          workOn->GoldClaimed = true;
          if (workOn->Type == BlockType::Buildable)
            ++BuilderTally::blocksBuilt;
          else
            ++BuilderTally::blocksDug;
          BuilderTally::OnBlockPaid.Raise(workOn->Type == BlockType::Buildable);
          FinishBlock();
        }
        if (Block* here = currentPos.Get()) {
          const GridPos p = here->GridPosition();
          // Looks at the layer the builder stands on. Only currentPos moves up here; the figure
          // follows when it is next walked or placed.
          if (site->IsLayerComplete(p.z)) {
            // The building may end with this layer: then there is no layer above to move to.
            if (Block* up = site->GetBlock(p.z + 1, p.x, p.y)) currentPos = engine::Ref<Block>(up);
            digComplete = site->CheckDigComplete();
            if (digComplete) SetIdle();
          }
        }
      }
    }
  }

  SetFlag("Dig", false);
  SetFlag("Build", false);
  // Skipped once the dig is complete, which leaves the builder in the cheering pose SetIdle gave
  // it.
  if (!digComplete) UpdateTarget();
}

// A built block earns 2 experience and a removed one 1, while the base gold is 10 for both.
void BuilderController::FinishBlock() {
  Block* target = jobTarget.Get();
  const bool built = target && target->Type == BlockType::Buildable;
  if (auto* xp = ProgressionManager::Instance()) xp->AddXP(built ? 2.0f : 1.0f, true);
  if (auto* audio = AudioManager::Instance()) audio->Play("GoldEarned", Owner().WorldPosition(), 1);
  PayGold(10.0f);
}

void BuilderController::PayGold(float baseGold) {
  Block* target = jobTarget.Get();
  // Every factor is a float and so is the product, as the game has always reckoned it: at an
  // earning bonus of 1.05 that is 10.5, where a double product would be a hair under.
  auto* resources = ResourceManager::Instance();
  const float income = resources ? resources->IncomeMultiplier() : 1.0f;
  const float global = globalStatMultipliers ? (*globalStatMultipliers)[StatType::EarningBonus] : 1.0f;
  // The last three factors are EffectiveStat of the earning bonus written out. An income
  // multiplier of 2, base gold 10 and a bonus of 1.05, with the rest at 1, pay 21.
  const float amount = income * baseGold * statValues[StatType::EarningBonus] * global * statMultiplier;
  // Without a resource manager nothing is credited, yet the text and coins still appear, with an
  // income factor of 1.
  if (resources) resources->AddResource(Resource::Gold, amount);

  // Rises where it was earned, in the world: the builder walks on without it.
  ShowGoldTextAt(Owner().WorldMatrix().TransformPoint({0, 4.5f, 0}), Owner().LossyScale().y, amount);
  ObjectPool* pool = ObjectPool::Instance();
  if (engine::SceneObject* coins = pool ? pool->GetFromPool("Coin Blast") : nullptr) {
    DigManager* site = Site();
    // The parent is set before the position, because the target's local position is a point in the
    // site's space.
    if (site) coins->SetParent(&site->Owner(), false);
    if (target) coins->transform.SetLocalPosition(target->Owner().transform.LocalPosition());
  }
}

}  // namespace cobbleton
