/*
 * Gives builders their powers and writes the texts that describe them. AddBuilderController
 * chooses a controller class from a template's SpecialKind and copies its tuning; from then on the
 * overridden steps of the work loop (SetUp, SetLevel, Interact, FinishBlock, Despawn) start,
 * adjust and stop the power. Auras share one static list, from which the global multipliers are
 * summed again at each change. Frenzies and minions end through callbacks on the event schedule,
 * which hold a Ref instead of a pointer because the builder may be gone by then.
 */
#include "builders/power_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "builders/builder_templates.h"
#include "builders/site_crew.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/math/random.h"
#include "engine/render/render.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "frame/event_schedule.h"
#include "frame/object_pool.h"
#include "site/dig_manager.h"
#include "ui/audio_manager.h"

namespace cobbleton {

namespace {

// The general float format: up to seven significant digits, no trailing zeros.
std::string General(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
  return text;
}

const char* StatWords(StatType t) {
  switch (t) {
    case StatType::DigSpeed: return "dig speed";
    case StatType::BuildSpeed: return "build speed";
    case StatType::EarningBonus: return "earnings";
    case StatType::MoveSpeed: return "move speed";
  }
  return "";
}

// The auras now on the site, in the order they came.
std::vector<engine::Ref<AuraBuilderController>>& ActiveAuras() {
  static std::vector<engine::Ref<AuraBuilderController>> auras;
  return auras;
}

// Runs `action` after `seconds` of real time; false without a schedule.
bool AfterRealSeconds(float seconds, std::function<void()> action) {
  EventSchedule* schedule = EventSchedule::Instance();
  if (!schedule) {
    engine::Log::Warning("No event schedule: a builder's power cannot be timed.");
    return false;
  }
  schedule->AddAction(std::move(action), seconds, false);
  return true;
}

}  // namespace

const char* SpecialKindName(SpecialKind k) {
  switch (k) {
    case SpecialKind::None: return "None";
    case SpecialKind::Aura: return "Aura";
    case SpecialKind::DancingAura: return "DancingAura";
    case SpecialKind::Frenzy: return "Frenzy";
    case SpecialKind::Summoner: return "Summoner";
  }
  return "?";
}

std::optional<SpecialKind> SpecialKindFromName(std::string_view name) {
  // The bound relies on Summoner being the last kind: one placed after it would not be found by
  // name.
  for (int i = 0; i <= static_cast<int>(SpecialKind::Summoner); ++i)
    if (name == SpecialKindName(static_cast<SpecialKind>(i))) return static_cast<SpecialKind>(i);
  return std::nullopt;
}

const char* SummonTypeName(SummonType t) {
  switch (t) {
    case SummonType::Digging: return "Digging";
    case SummonType::Building: return "Building";
    case SummonType::All: return "All";
  }
  return "?";
}

std::optional<SummonType> SummonTypeFromName(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(SummonType::All); ++i)
    if (name == SummonTypeName(static_cast<SummonType>(i))) return static_cast<SummonType>(i);
  return std::nullopt;
}

// === effect texts ===============================================================================

std::string AuraEffectText(const std::vector<StatBonus>& bonuses, int level) {
  std::string text;
  for (std::size_t i = 0; i < bonuses.size(); ++i) {
    // With three bonuses the second is preceded by a comma and the last by "and": "+10% dig speed,
    // +5% build speed and +5% earnings".
    if (i > 0) text += i + 1 == bonuses.size() ? " and " : ", ";
    text += "+" + General(bonuses[i].ValueAt(level) * 100) + "% " + StatWords(bonuses[i].type);
  }
  return text + " to all builders while equipped.";
}

std::string FrenzyEffectText(float chance, float boost, float duration) {
  return "+" + General(chance * 100) + " chance to go into a frenzy when completing blocks, adding +" +
         General(boost * 100) + "% to all stats for " + General(duration) + " seconds.";
}

std::string SummonerEffectText(const std::string& minionName, float lifetime, SummonType type) {
  const char* trigger = type == SummonType::Digging    ? "when digging blocks."
                        : type == SummonType::Building ? "when building blocks."
                        : type == SummonType::All      ? "when finishing blocks."
                                                       : "";
  return "Chance to spawn a " + minionName + " that lasts for " + General(lifetime) + " seconds " + trigger;
}

constexpr const char* kDanceText = " Dances at random blocks to earn coins.";

std::string SpecialEffectText(const BuilderTemplateData& data, int level) {
  const SpecialData& s = data.special;
  switch (s.kind) {
    case SpecialKind::None: return {};
    case SpecialKind::Aura: return AuraEffectText(s.globalStatBonuses, level);
    case SpecialKind::DancingAura: return AuraEffectText(s.globalStatBonuses, level) + kDanceText;
    case SpecialKind::Frenzy:
      return FrenzyEffectText(s.frenzyChance.At(level), s.frenzyBoost.At(level), s.frenzyDuration.At(level));
    case SpecialKind::Summoner:
      return SummonerEffectText(s.minion ? s.minion->name : "", s.minionLifetime.At(level), s.summonType);
  }
  return {};
}

// === aura builders ==============================================================================

void AuraBuilderController::RecomputeGlobalStats() {
  // The sum starts from fresh StatValues instead of adjusting the old ones, so no rounding error
  // or leftover bonus can build up. Bonuses add and do not compound: two auras of 10% and 5% on
  // one stat give 1 + 0.1 + 0.05 = 1.15.
  StatValues global;
  auto& auras = ActiveAuras();
  // Must come before the loop below, which uses the references without checking them.
  std::erase_if(auras, [](const engine::Ref<AuraBuilderController>& r) { return !r.Get(); });
  for (const auto& ref : auras)
    for (const StatBonus& b : ref->globalStatBonuses) global[b.type] += b.ValueAt(ref->level);
  globalStatMultipliers = global;
}

void AuraBuilderController::ResetAuras() { ActiveAuras().clear(); }

// Size, colour and beat count only when the ring is first made; later calls merely switch the
// existing child on or off. Hiding a ring that was never shown creates nothing.
void ShowRing(engine::SceneObject& figure, const char* name, engine::Colour colour, float size, float beat, bool on) {
  engine::SceneObject* ring = figure.Find(name);
  if (!ring && !on) return;
  if (!ring) {
    // A flat glowing disc on the ground under the figure.
    ring = &figure.CreateChild(name);
    ring->transform.SetLocalScale({size, 0.04f, size});
    ring->transform.SetLocalPosition({0, 0.03f, 0});
    ring->AddComponent<engine::MeshRenderer>("sphere", colour);
    auto& pulse = ring->AddComponent<AuraPulse>();
    pulse.size = size;
    pulse.beat = beat;
  }
  ring->SetActive(on);
}

void AuraPulse::Update() {
  t_ += GetTime().unscaledDeltaTime;
  // The factor handed to Motion::Scale swings between 0.92 and 1.08. A beat of 3 takes 2 pi / 3,
  // about 2.1 seconds a breath; a beat of 12 takes about half a second.
  const float s = size * engine::Motion::Scale(1.0f + 0.08f * std::sin(t_ * beat));
  GetTransform().SetLocalScale({s, 0.04f, s});
}

// The namespace is needed because inside the class the bare name finds this one-parameter member,
// which hides the free function.
void AuraBuilderController::ShowRing(bool on) { cobbleton::ShowRing(Owner(), kRingName, ringColour, 3.2f, 3, on); }

// The flag keeps a builder from being listed twice, which would count its bonuses twice.
void AuraBuilderController::Join() {
  if (auraActive_) return;
  auraActive_ = true;
  ShowRing(true);
  ActiveAuras().emplace_back(this);
  RecomputeGlobalStats();
}

// Reached from both Despawn and OnDestroy; the flag makes the second call do nothing.
void AuraBuilderController::Leave() {
  if (!auraActive_) return;
  auraActive_ = false;
  if (!Owner().DestroyPending()) ShowRing(false);
  auto& auras = ActiveAuras();
  // Dead entries go along with this one, so the list is also right if this builder's own reference
  // already reads null during destruction.
  std::erase_if(auras, [this](const engine::Ref<AuraBuilderController>& r) { return r.Get() == this || !r.Get(); });
  RecomputeGlobalStats();
}

// Joins only when this call turned isSetup from false to true: a set-up that did not take adds no
// aura, nor does repeating one.
void AuraBuilderController::SetUp() {
  const bool before = isSetup;
  BuilderController::SetUp();
  if (!before && isSetup) Join();
}

void AuraBuilderController::SetUp(Block& spawnBlock) {
  const bool before = isSetup;
  BuilderController::SetUp(spawnBlock);
  if (!before && isSetup) Join();
}

void AuraBuilderController::SetLevel(int value) {
  BuilderController::SetLevel(value);
  if (auraActive_) RecomputeGlobalStats();
}

void AuraBuilderController::Despawn() {
  Leave();
  BuilderController::Despawn();
}

// Catches a builder destroyed without Despawn, whose bonuses would otherwise stay in the shared
// multipliers until the next recomputation.
void AuraBuilderController::OnDestroy() {
  BuilderController::OnDestroy();
  Leave();
}

std::string AuraBuilderController::GetSpecialEffectString() { return AuraEffectText(globalStatBonuses, level); }

// === the dancing aura builder ===================================================================

std::string DancingAuraBuilderController::GetSpecialEffectString() {
  return AuraBuilderController::GetSpecialEffectString() + kDanceText;
}

// One visit to a block: dance, collect the pay, then ask for the next target. The builder stands
// on the target if it got there, otherwise on its current block, facing the target.
engine::Routine DancingAuraBuilderController::Interact() {
  DigManager* site = Site();
  Block* target = jobTarget.Get();
  SwapTool(Tool::None);
  SetFlag("Walk", false);
  SetFlag("Cheer", true);
  if (target && currentPos.Get() == target) {
    PlaceOn(target);
  } else {
    if (target) FaceTowards(BlockTop(*target));
    PlaceOn(currentPos.Get());
  }

  if (!site || !target || target->IsEmpty()) {
    co_await engine::WaitSeconds(0.1);
  } else {
    float t = 0;
    while (t < startDanceTime) {
      Block* here = currentPos.Get();
      if (here) {
        PlaceOn(here);
        const GridPos p = here->GridPosition();
        // Once its layer is complete the dancer moves to the same x and y one layer up, if there
        // is a block; GetBlock takes the layer first. The next pass of the loop places it there.
        if (site->IsLayerComplete(p.z)) {
          if (Block* up = site->GetBlock(p.z + 1, p.x, p.y)) currentPos = engine::Ref<Block>(up);
          if (site->CheckDigComplete()) {
            // The building is done: it stays cheering where it is.
            SetIdle();
            // Leaves before FinishBlock, so a dance cut short by the end of the site earns
            // nothing, and the flag resets below are skipped.
            co_return;
          }
        }
      }
      co_await engine::NextFrame();
      t += GetTime().deltaTime;
    }
    FinishBlock();
    co_await engine::WaitSeconds(0.1);
  }

  SetFlag("Dig", false);
  SetFlag("Build", false);
  SetFlag("Cheer", false);
  if (site && !site->CheckDigComplete()) UpdateTarget();
}

// Replaces the base version without calling it: a dance pays its income but does none of the
// base's work on a finished block.
void DancingAuraBuilderController::FinishBlock() {
  ++SpecialTally::dances;
  if (auto* audio = AudioManager::Instance()) audio->Play("GoldEarned", Owner().WorldPosition(), 1);
  PayGold(startDanceIncome);
}

// === frenzy builders ============================================================================

void FrenzyBuilderController::Awake() {
  BuilderController::Awake();
  // Scale and colour are noted before a frenzy can change them, as EndFrenzy and SetGlow restore
  // from these.
  baseScale = GetTransform().LocalScale();
  if (auto* figure = Owner().GetComponent<engine::MeshRenderer>()) normalColour_ = figure->colour;
}

void FrenzyBuilderController::SetGlow(bool on) {
  if (auto* figure = Owner().GetComponent<engine::MeshRenderer>()) {
    figure->colour = on ? frenzyGlow : normalColour_;
    figure->MarkChanged();
  }
  // A quick-beating ring of fire under it, whatever its shirt.
  cobbleton::ShowRing(Owner(), kFlameName, flameColour, 2.6f, 12, on && !Owner().DestroyPending());
}

// The boost depends on the level, so the old amount comes off before the change and the new one
// goes on after it. With a start of 0.5 and 0.1 per level, going from 2 to 3 takes off 0.7 and
// adds 0.8; otherwise EndFrenzy would take off 0.8 where 0.7 was added.
void FrenzyBuilderController::SetLevel(int value) {
  if (frenzying) statMultiplier -= frenzyBoost();
  BuilderController::SetLevel(value);
  if (frenzying) statMultiplier += frenzyBoost();
}

void FrenzyBuilderController::FinishBlock() {
  BuilderController::FinishBlock();
  if (frenzying) return;
  // The draw lies in [0, 1), so a chance of 0 never succeeds and a chance of 1 always does. The
  // negated form also turns a NaN chance into no frenzy.
  if (!(GetRandom().Value() < frenzyChance())) return;
  StartFrenzy();
}

void FrenzyBuilderController::StartFrenzy() {
  if (frenzying) return;
  const engine::Ref<FrenzyBuilderController> self(this);
  // The end is scheduled before anything is changed: without a schedule the frenzy does not start,
  // as nothing would take the boost away again.
  if (!AfterRealSeconds(duration(), [self] {
        if (FrenzyBuilderController* b = self.Get()) b->EndFrenzy();
      }))
    return;
  statMultiplier += frenzyBoost();
  GetTransform().SetLocalScale(baseScale * 1.2f);
  SetGlow(true);
  if (auto* audio = AudioManager::Instance()) {
    if (voice)
      audio->Play(voice, Owner().WorldPosition(), 0.8f);
    else
      audio->Play("Horn", Owner().WorldPosition(), 0.8f);
  }
  frenzying = true;
  ++SpecialTally::frenzies;
}

void FrenzyBuilderController::EndFrenzy() {
  if (!frenzying) return;
  frenzying = false;
  if (!Leaving()) GetTransform().SetLocalScale(baseScale);
  SetGlow(false);
  // Matches the amount added even after a level change, because SetLevel swaps the old boost for
  // the new one.
  statMultiplier -= frenzyBoost();
}

std::string FrenzyBuilderController::GetSpecialEffectString() {
  return FrenzyEffectText(frenzyChance(), frenzyBoost(), duration());
}

// === summoners ==================================================================================

void SummonerBuilderController::FinishBlock() {
  BuilderController::FinishBlock();
  Block* finished = jobTarget.Get();
  // The draw comes before the type check, so a block of the wrong type uses up a random number
  // too.
  if (!(GetRandom().Value() < spawnChance()) || !finished) return;
  const bool matches = summonType == SummonType::All ||
                       (summonType == SummonType::Digging && finished->Type == BlockType::Diggable) ||
                       (summonType == SummonType::Building && finished->Type == BlockType::Buildable);
  if (matches) Summon(*finished);
}

void SummonerBuilderController::Summon(Block& spawnBlock) {
  DigManager* site = Site();
  if (!site || !minionTemplate) return;
  engine::SceneObject& o = GetScene().Instantiate(minionTemplate, &site->Owner());
  BuilderController* minion = o.GetComponent<BuilderController>();
  if (!minion) return;
  // A minion is a helper for a while, never a slot builder: it claims nothing and the site does
  // not list it, whatever its template says.
  minion->temporaryBuilder = true;
  minion->SetUp(spawnBlock);
  ++SpecialTally::minionsSummoned;
  if (auto* audio = AudioManager::Instance()) audio->Play("Pop", o.WorldPosition(), 0.8f);
  // The minion's own reference only: it ends on time whether its summoner is still there or not.
  const engine::Ref<BuilderController> ref(minion);
  // The lifetime is read now, so a later level of the summoner does not change it for this minion.
  AfterRealSeconds(minionLifetime(), [ref] {
    BuilderController* m = ref.Get();
    // The minion may have gone or begun to leave by another way in the meantime, and then needs no
    // second Despawn.
    if (!m || m->Leaving() || m->Owner().DestroyPending()) return;
    m->Despawn();
    engine::Log::Info("Despawn minion");
  });
}

std::string SummonerBuilderController::GetSpecialEffectString() {
  std::string name = minionTemplate ? minionTemplate.name : "";
  return SummonerEffectText(name, minionLifetime(), summonType);
}

// === the component for a template ===============================================================

BuilderController& AddBuilderController(engine::SceneObject& o, const SpecialData& s) {
  switch (s.kind) {
    case SpecialKind::Aura: {
      auto& b = o.AddComponent<AuraBuilderController>();
      b.globalStatBonuses = s.globalStatBonuses;
      return b;
    }
    case SpecialKind::DancingAura: {
      auto& b = o.AddComponent<DancingAuraBuilderController>();
      b.globalStatBonuses = s.globalStatBonuses;
      b.startDanceTime = s.startDanceTime;
      b.startDanceIncome = s.startDanceIncome;
      return b;
    }
    case SpecialKind::Frenzy: {
      auto& b = o.AddComponent<FrenzyBuilderController>();
      // Start and per-level parts are copied separately, so the controller can work out its value
      // at whatever level it has: 0.5 and 0.1 give 0.8 at level 3.
      b.startFrenzyBoost = s.frenzyBoost.start, b.boostAmountPerLevel = s.frenzyBoost.perLevel;
      b.startFrenzyChance = s.frenzyChance.start, b.chancePerLevel = s.frenzyChance.perLevel;
      b.startDuration = s.frenzyDuration.start, b.durationPerLevel = s.frenzyDuration.perLevel;
      return b;
    }
    case SpecialKind::Summoner: {
      auto& b = o.AddComponent<SummonerBuilderController>();
      b.summonType = s.summonType;
      b.initialSpawnChance = s.spawnChance.start, b.spawnChancePerLevel = s.spawnChance.perLevel;
      b.initialMinionLifetime = s.minionLifetime.start, b.minionLifetimePerLevel = s.minionLifetime.perLevel;
      // Without a minion the template stays empty and Summon returns before creating anything.
      if (s.minion) b.minionTemplate = MakeBuilderTemplate(*s.minion);
      return b;
    }
    case SpecialKind::None: break;
  }
  return o.AddComponent<BuilderController>();
}

}  // namespace cobbleton
