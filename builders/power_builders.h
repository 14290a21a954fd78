// The builders with powers, each a BuilderController with one power on top of the work loop:
//
// - AuraBuilderController: while set up on the site it raises the shared stat multipliers of
//   every builder by its globalStatBonuses at its level. Several auras add up.
// - DancingAuraBuilderController: an aura that never digs or builds; it goes to random blocks and
//   dances on each for startDanceTime seconds of game time, earning startDanceIncome gold a dance
//   through the income multiplier and its earning bonus.
// - FrenzyBuilderController: on finishing a block it may go into a frenzy that raises all its
//   stats (statMultiplier) for a time of real time; it grows a little and glows meanwhile.
// - SummonerBuilderController: on finishing a block of the kind it calls for, it may summon a
//   temporary minion beside it that despawns after its lifetime of real time.
//
// The shared multipliers are 1 plus the sum of the bonuses of the auras now on the site, summed
// afresh each time one comes, goes or changes level: with no aura left they are exactly 1, and
// each aura's part is taken away once however it leaves (despawn, destruction, a cleared site, a
// scene change).
//
// Chances are fractions compared with a draw from [0, 1) of the game's seeded random source;
// durations run on the event schedule in real time, so the speed boost does not shorten them.
#pragma once

#include <string>
#include <vector>

#include "builders/builder_controller.h"
#include "builders/power_data.h"
#include "engine/scene/scene.h"

namespace cobbleton {

// Effect texts, also written on cards for a builder that is not on the site.
// "+10% dig speed and +5% build speed to all builders while equipped."
[[nodiscard]] std::string AuraEffectText(const std::vector<StatBonus>& bonuses, int level);
// "+20 chance to go into a frenzy when completing blocks, adding +50% to all stats for 5 seconds."
[[nodiscard]] std::string FrenzyEffectText(float chance, float boost, float duration);
// "Chance to spawn a Pebble that lasts for 10 seconds when digging blocks."
[[nodiscard]] std::string SummonerEffectText(const std::string& minionName, float lifetime, SummonType type);
// The text of a template's power at a level; empty for a plain builder.
[[nodiscard]] std::string SpecialEffectText(const BuilderTemplateData& data, int level);

// Counts of the powers used since the last Reset, for the simulator's summary.
struct SpecialTally {
  static inline long long dances = 0;
  static inline long long frenzies = 0;
  static inline long long minionsSummoned = 0;
  static void Reset() { dances = frenzies = minionsSummoned = 0; }
};

// A glowing disc on the ground under a figure, child `name` of it, made when first shown.
void ShowRing(engine::SceneObject& figure, const char* name, engine::Colour colour, float size, float beat, bool on);

// The breathing of a power's ring (real time).
class AuraPulse : public engine::Component {
 public:
  AuraPulse() { WantsUpdate(); }
  float size = 3.2f;  // the disc's width, in the figure's own units
  float beat = 3;     // radians a second

 protected:
  void Update() override;

 private:
  float t_ = 0;
};

class AuraBuilderController : public BuilderController {
 public:
  std::vector<StatBonus> globalStatBonuses;
  engine::Colour ringColour{1.0f, 0.85f, 0.3f, 0.45f};  // the disc under it while its aura works
  static constexpr const char* kRingName = "Aura";

  void SetUp() override;
  void SetUp(Block& spawnBlock) override;
  void SetLevel(int value) override;
  // Its bonuses end as it starts to leave.
  void Despawn() override;
  [[nodiscard]] std::string GetSpecialEffectString() override;

  // True while its bonuses are part of the shared multipliers.
  [[nodiscard]] bool AuraActive() const { return auraActive_; }
  // The shared multipliers as 1 plus the bonuses of every active aura (none: every entry 1).
  static void RecomputeGlobalStats();
  // No aura counts any more (a fresh process; tests).
  static void ResetAuras();

 protected:
  void OnDestroy() override;

 private:
  void Join();
  void Leave();
  void ShowRing(bool on);
  bool auraActive_ = false;
};

class DancingAuraBuilderController : public AuraBuilderController {
 public:
  float startDanceTime = 4;
  float startDanceIncome = 5;
  [[nodiscard]] std::string GetSpecialEffectString() override;

 protected:
  engine::Routine Interact() override;
  void FinishBlock() override;
};

class FrenzyBuilderController : public BuilderController {
 public:
  float startFrenzyBoost = 0.5f, boostAmountPerLevel = 0;
  float startFrenzyChance = 0.1f, chancePerLevel = 0;
  float startDuration = 5, durationPerLevel = 0;
  bool frenzying = false;
  engine::Vec3 baseScale{1, 1, 1};
  engine::Colour frenzyGlow{1.0f, 0.9f, 0.25f, 1};    // the figure while in a frenzy
  engine::Colour flameColour{1.0f, 0.35f, 0.05f, 0.6f};  // the ring under it meanwhile
  static constexpr const char* kFlameName = "Frenzy";

  [[nodiscard]] float frenzyBoost() const { return startFrenzyBoost + boostAmountPerLevel * static_cast<float>(level); }
  [[nodiscard]] float frenzyChance() const { return startFrenzyChance + chancePerLevel * static_cast<float>(level); }
  [[nodiscard]] float duration() const { return startDuration + durationPerLevel * static_cast<float>(level); }

  void SetLevel(int value) override;
  [[nodiscard]] std::string GetSpecialEffectString() override;
  // Goes into a frenzy now (as a finished block may): nothing while one runs.
  void StartFrenzy();

 protected:
  void Awake() override;
  void FinishBlock() override;

 private:
  void EndFrenzy();
  void SetGlow(bool on);
  engine::Colour normalColour_ = engine::Colour::White;
};

class SummonerBuilderController : public BuilderController {
 public:
  SummonType summonType = SummonType::All;
  float initialSpawnChance = 0.1f, spawnChancePerLevel = 0;
  float initialMinionLifetime = 10, minionLifetimePerLevel = 0;
  engine::Template minionTemplate;  // a temporary builder

  [[nodiscard]] float spawnChance() const { return initialSpawnChance + spawnChancePerLevel * static_cast<float>(level); }
  [[nodiscard]] float minionLifetime() const {
    return initialMinionLifetime + minionLifetimePerLevel * static_cast<float>(level);
  }
  [[nodiscard]] std::string GetSpecialEffectString() override;
  // Calls a minion beside `spawnBlock` for its lifetime (as a finished block may).
  void Summon(Block& spawnBlock);

 protected:
  void FinishBlock() override;
};

// The builder component a template's power asks for, added to `o` (a plain BuilderController
// without a power) and tuned from `special`.
BuilderController& AddBuilderController(engine::SceneObject& o, const SpecialData& special);

}  // namespace cobbleton
