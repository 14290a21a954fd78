// BuilderController: one builder on the site, a small animated figure that is placed on a block,
// grows in, and then works on its own until the building needs nothing more from it.
//
// The work loop: choose a target (UpdateTarget), choose where to stand beside it and walk there
// over the target's layer (MoveToBlock, FindPath), strike it until it is complete (Interact),
// collect gold and experience for it (FinishBlock), choose again. Walking and working wait in
// game time, so the speed boost speeds both; growing in and shrinking out wait in real time.
//
// The figure: the builder's object carries a MeshRenderer "builder" and an Animator whose flags
// "Walk", "Dig", "Build" and "Cheer" pose it; its children "hammer" and "shovel" are the tools,
// "Boost" the sparks off the tool. Special builders derive from this class and replace the
// virtual operations.
//
// Where it stands and its dust are the site's (SiteCrew): it stands on the ground of its block,
// apart from the others in the same cell, and is carried along when that ground changes; every
// stroke of the site raises its dust from one shared effect.
//
// Claims: a target chosen by UpdateTarget is claimed (Block::HasMiner) unless the builder is
// temporary; the builder releases only a claim it made itself, when it despawns or is destroyed,
// or (a random-order builder) when it gives that target up for its random one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/ref.h"
#include "engine/math/colour.h"
#include "engine/math/curve.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "frame/known_instances.h"
#include "site/block.h"
#include "site/site_worker.h"

namespace cobbleton {

class DigManager;
class SiteCrew;

enum class StatType : std::int32_t { DigSpeed = 0, BuildSpeed = 1, EarningBonus = 2, MoveSpeed = 3 };
inline constexpr int kStatTypeCount = 4;
[[nodiscard]] const char* StatTypeName(StatType t);

enum class Tool : std::int32_t { None = 0, Hammer = 1, Shovel = 2 };

// One stat a template improves; its value at level L is baseAmount + amountPerLevel x L.
struct StatBonus {
  StatType type = StatType::DigSpeed;
  float baseAmount = 1;
  float amountPerLevel = 0;
  [[nodiscard]] float ValueAt(int level) const { return baseAmount + amountPerLevel * static_cast<float>(level); }
};

// A value per stat; what the builder's stats and the shared multipliers are kept in.
struct StatValues {
  std::array<float, kStatTypeCount> values{1, 1, 1, 1};
  float& operator[](StatType t) { return values[static_cast<std::size_t>(t)]; }
  float operator[](StatType t) const { return values[static_cast<std::size_t>(t)]; }
};

// A block reached by the path search and the blocks walked through to reach it (start excluded,
// the block itself last).
struct PathStep {
  Block* block = nullptr;
  std::vector<Block*> path;
};

// Counts of the blocks finished by builders since the last Reset, for the simulator's summary
// and the benchmarks: blocks a builder paid for, by kind, and blocks completed without payment
// because no path led to them.
struct BuilderTally {
  static inline long long blocksDug = 0;
  static inline long long blocksBuilt = 0;
  static inline long long blocksAutocompleted = 0;
  // A builder was paid for a block: true when it built it, false when it dug it away.
  static inline engine::Event<bool> OnBlockPaid;
  static void Reset() { blocksDug = blocksBuilt = blocksAutocompleted = 0; }
};

class BuilderController : public engine::Component, public ISiteWorker, public KnownInstances<BuilderController> {
 public:
  BuilderController() = default;

  // --- template settings ---
  int ID = 0;                // the builder's entry in the roster; 0 is the basic builder
  std::string icon;          // sprite shown in slots and selection buttons
  std::string voiceName;     // clip played on spawn, looked up by name when the builder wakes
  std::shared_ptr<const engine::AudioClip> voice;
  float powerMultiplier = 1;
  bool temporaryBuilder = false;  // never claims or releases a block, never registers
  bool randomBlockOrder = false;  // goes to a random block each time
  engine::Curve spawnCurve = engine::Curve::Linear(0, 0, 0.5f, 1);
  std::vector<StatBonus> statBonuses;
  engine::Colour boostMaterial{1.0f, 0.55f, 0.1f, 1};  // both tools while the game runs faster

  // Parts of the figure; found among the children by name when left empty.
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::MeshRenderer> hammer, shovel;
  engine::Ref<engine::ParticleEffect> boostParticles;
  // Raised at the top of the block at each stroke, a point of the site's space: the site's
  // shared dust (SiteCrew::Dust) unless set.
  engine::Ref<engine::ParticleEffect> dustParticles;

  // --- state ---
  engine::Ref<Block> jobTarget;
  engine::Ref<Block> currentPos;
  bool finished = false;
  float statMultiplier = 1;  // all four stats; raised during a frenzy
  engine::Colour shovelMat = engine::Colour::White, hammerMat = engine::Colour::White;
  Tool currentTool = Tool::None;
  engine::Vec3 initialScale{1, 1, 1};
  bool isSetup = false;
  bool leaving = false;  // despawning: cheering and shrinking out
  int level = 0;

  // The builder's own stats at its level; built when the builder wakes (or by SetLevel).
  [[nodiscard]] bool HasStatValues() const { return statValuesMade; }
  StatValues statValues;

  // --- shared by all builders ---
  // Made by the first builder, every entry 1; aura builders add and remove their bonuses.
  static inline std::optional<StatValues> globalStatMultipliers;
  // Progress one stroke adds before powerMultiplier; set by the dig-power upgrade.
  static inline float digPower = 0.5f;
  static void SetDigPower(float value) { digPower = value; }
  void SetPower(float newPower) { digPower = newPower; }
  static void InitialiseGlobalStats();
  // Back to a fresh process: no shared multipliers, digPower 0.5.
  static void ResetStatics();

  // --- coming and going ---
  // Places the builder on a random free block and grows it in. Nothing when the dig is complete
  // (a site without a building counts as complete) or the builder is already set up.
  void SetUp() override;
  // The same, starting at the block the site offers next to `spawnBlock`.
  virtual void SetUp(Block& spawnBlock);
  virtual void SetLevel(int value);
  // Stops at once, releases its claim, cheers and shrinks out where it stands (mid-step too),
  // then destroys its object.
  virtual void Despawn();
  [[nodiscard]] bool Leaving() const { return leaving; }
  // Stops and cheers, facing the camera.
  void SetIdle();
  void SwapTool(Tool toSwapTo);

  // DigSpeed and BuildSpeed with powerMultiplier; the others as they are. No shared multipliers.
  [[nodiscard]] float GetStatValue(StatType toGet) const;
  // statValues x globalStatMultipliers x statMultiplier: what speeds and earnings use.
  [[nodiscard]] float EffectiveStat(StatType t) const;
  [[nodiscard]] virtual std::string GetSpecialEffectString() { return {}; }

  // Breadth-first search from the block under the builder (moved to the target's layer) to
  // `target`, over every block of that layer, neighbours in the site's order. Fills `path` with
  // the blocks to walk (start excluded, target last; empty when already there) and returns true,
  // or returns false for no target. The search reuses its buffers: no allocation once warm.
  bool FindPath(Block* target, std::vector<Block*>& path);

  // The site this builder works on (its parent's DigManager, else the single one).
  [[nodiscard]] DigManager* Site();

  // The block this builder claimed, if any (a claim it will release).
  [[nodiscard]] bool HoldsClaim() const { return holdsClaim; }

 protected:
  void Awake() override;
  void OnDestroy() override;

  void UpdateTarget();
  virtual engine::Routine MoveToBlock();
  virtual engine::Routine Interact();
  virtual void FinishBlock();
  // Pays baseGold x the income multiplier x the effective earning bonus, with its floating
  // text over the builder and a coin burst at the target.
  void PayGold(float baseGold);

  // Where one stands on a block, in the site's space: the middle of its ground (SiteCrew::GroundOf).
  [[nodiscard]] engine::Vec3 TopOf(const Block& b);
  // The top face of the block itself: its position raised by its local height.
  [[nodiscard]] static engine::Vec3 BlockTop(const Block& b);
  // Turns about the vertical axis to face a point of the site's space.
  void FaceTowards(engine::Vec3 sitePoint);
  void SetFlag(const char* name, bool value);
  void SetAnimSpeed(float speed);
  // Stands on the block (its spot among the crew there); nothing for none.
  void PlaceOn(Block* b);

 private:
  void BuildStatValues();
  // The rest of both SetUp forms once the starting block is chosen (none: the builder stops).
  void SetUpOn(Block* start);
  void Claim(Block* b);
  void ReleaseClaim();
  void UpdateBoostObjects(float tS);
  // The site's crew, or nullptr without a site.
  [[nodiscard]] SiteCrew* Crew();
  engine::Routine SpawnRoutine();
  engine::Routine DespawnRoutine();
  // The up to four neighbours of a cell in the site's order (x-1, y-1, x+1, y+1); no allocation.
  int Neighbours(GridPos p, Block* out[4]) const;

  friend class SiteCrew;

  engine::Ref<DigManager> site_;
  engine::Ref<SiteCrew> crew_;
  // Kept by the crew: the cell this builder is filed under, the next builder there, its spot in
  // the cell, and the ground it found last (for which block, and the block it stands on).
  BuilderController *crewNext_ = nullptr, *crewPrev_ = nullptr;
  int crewCell_ = -1;
  std::uint32_t crewLayout_ = 0;
  int crewSpot_ = -1;
  engine::Ref<const Block> crewGroundOf_, crewSupport_;
  engine::Vec3 crewGround_;
  engine::Ref<Block> claimed_;  // the block this builder set HasMiner on
  bool holdsClaim = false;
  bool statValuesMade = false;
  // Path search buffers, sized to the layer once.
  std::vector<int> bfsQueue_, bfsParent_;
  std::vector<unsigned char> bfsSeen_;
  std::vector<Block*> path_;
};

}  // namespace cobbleton
