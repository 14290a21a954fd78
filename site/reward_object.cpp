/*
 * Takes a reward from hidden, through shown, to paid. Setup waits on the linked block's
 * completion, ActivateObject starts SpawnRoutine, and that routine raises the event that asks for
 * a prompt. ClaimReward then pays through Grant and lets DespawnRoutine shrink the object away.
 * Three flags carry the state between them: `activated` lets the growth run once, `spawned` opens
 * the idle animation, and `claimed` stops a second payout.
 */
#include "site/reward_object.h"

#include <algorithm>
#include <vector>

#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "economy/upgrade_manager.h"
#include "engine/runtime.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "frame/object_pool.h"
#include "site/block.h"
#include "site/dig_manager.h"

namespace cobbleton {
namespace {

// The reward's own looping effect, if its template has one.
engine::ParticleEffect* ActiveEffect(engine::SceneObject& o) {
  return o.GetComponentInChildren<engine::ParticleEffect>(true);
}

std::string Amount(float value) { return engine::FormatFloat(value); }

}  // namespace

engine::SceneObject* PlacePooled(std::string_view name, engine::SceneObject& parent, engine::Vec3 localPosition) {
  ObjectPool* pool = ObjectPool::Instance();
  engine::SceneObject* o = pool ? pool->GetFromPool(name) : nullptr;
  // Callers here ignore the result, so a scene without a pool loses just the burst; the reward
  // still grows and pays.
  if (!o) return nullptr;
  o->SetParent(&parent, false);
  o->transform.SetLocalPosition(localPosition);
  if (auto* fx = o->GetComponent<engine::ParticleEffect>()) fx->Play();
  return o;
}

float RewardObject::BuildingGold() {
  const ResourceManager* resources = ResourceManager::Instance();
  const DigManager* site = DigManager::Instance();
  const double factor = resources ? resources->IncomeMultiplierUpgrade() : 1.0;
  const GridPos d = site ? site->GetDimensions() : GridPos{};
  // The product is worked out in double from the first factor on. A factor of 1.5 on a 12 by 9
  // site gives 162 before rounding.
  return static_cast<float>(RoundToPriceDigits(factor * d.x * d.y));
}

bool RewardObject::OnBuildable() const {
  const Block* b = linkedBlock.Get();
  return b && b->Type == BlockType::Buildable;
}

void RewardObject::Setup(Block& toLink) {
  // The link comes first: UpdatePosition and OnBuildable both read it.
  linkedBlock = engine::Ref<Block>(&toLink);
  UpdatePosition();
  if (toLink.Type == BlockType::Buildable) {
    // Inside a block not yet built: it sits on top of it and shows once the block stands.
    if (!BuildMode) GetTransform().SetLocalScale({0, 0, 0});
  }
  // Holds the file's gem amount to 1 to 5, so a 0 pays 1 and a 20 pays 5 (20 with the advert).
  if (Type == RewardType::GemAmount) RewardAmount = std::clamp(RewardAmount, 1.0f, 5.0f);
  // For a box the amount is its kind, not a count: from 0, Grant raises kind 0 for the plain claim
  // and 1 with the advert.
  if (Type == RewardType::BuilderBox) RewardAmount = 0;
  // A reward already claimed doesn't listen, so finishing its block won't bring it back.
  if (!claimed) {
    Subscribe(toLink.OnBlockCompleted, [this] { ActivateObject(); });
  } else if (removeAfterClaim && !OnBuildable() && !BuildMode) {
    // Taken before this building was saved: nothing to show.
    Owner().SetActive(false);
  }
}

void RewardObject::UpdatePosition() {
  const Block* b = linkedBlock.Get();
  if (!b) return;
  auto& t = GetTransform();
  // In the middle of the block's cell (a block's origin is its bottom face); on top of a
  // buildable one.
  const float lift = b->Type == BlockType::Buildable ? 1.5f : 0.5f;
  // A block at height 3 puts its reward at 3.5, or at 4.5 if the block is buildable.
  t.SetLocalPosition(b->Owner().transform.LocalPosition() + engine::Vec3{0, lift, 0});
  // This multiplies the scale the reward has now. The default curve starts at 0, so outside build
  // mode the reward vanishes until SpawnRoutine sets a scale again.
  if (!BuildMode) t.SetLocalScale(t.LocalScale() * spawnAnimation.Evaluate(0));
}

void RewardObject::ActivateObject() {
  // Worked out on completion rather than in Setup, so it uses the income factor of that moment and
  // replaces the amount from the file.
  if (Type == RewardType::GoldAmount) RewardAmount = BuildingGold();
  if (BuildMode) {
    activated = true;
    return;
  }
  // An inactive reward leaves `activated` false, so a later call can still start the growth.
  if (Owner().ActiveInHierarchy()) StartRoutine(SpawnRoutine());
}

engine::Routine RewardObject::SpawnRoutine() {
  if (activated) co_return;
  activated = true;
  // The burst goes under the reward's parent, not the reward, whose scale is about to start from
  // nothing. The reward must therefore have a parent.
  PlacePooled("SpawnParticles", *Owner().Parent(), GetTransform().LocalPosition());
  const float duration = spawnAnimation.Duration();
  // With reduced motion it stands at its full size from the start (the wait is the same).
  for (float t = 0; t < duration; t += GetTime().unscaledDeltaTime) {
    // The default curve runs from 0 to 1 in 0.4 seconds, so 0.1 seconds in the scale is 0.25.
    const float s = engine::Motion::Scale(spawnAnimation.Evaluate(t), spawnAnimation.Evaluate(duration));
    GetTransform().SetLocalScale({s, s, s});
    co_await engine::NextFrame();
  }
  // The loop's last frame may fall short of the curve's end, so the end value is set exactly.
  // Update builds the idle animation on it.
  const float s = spawnAnimation.Evaluate(duration);
  initialScale = {s, s, s};
  GetTransform().SetLocalScale(initialScale);
  spawnTime = GetTime().unscaledTime;
  // Claimed while growing, or marked by SetClaimed after Setup had subscribed: it stands at full
  // size but asks for no prompt.
  if (claimed) co_return;
  spawned = true;
  if (auto* fx = ActiveEffect(Owner())) fx->Play();
  // Raised last, so listeners find the reward at its final scale with Spawned() true.
  OnPromptWanted.Raise(*this);
}

void RewardObject::Update() {
  if (!spawned || (claimed && !continueIdleAfterClaim)) return;
  const float s = engine::Motion::Scale(idleAnimation.Evaluate(static_cast<float>(GetTime().unscaledTime - spawnTime)));
  // Scaled from the stored size, not the current one, so frames don't build on each other. By
  // default a claim stops this and leaves the scale to DespawnRoutine.
  GetTransform().SetLocalScale(initialScale * s);
}

// The multipliers must match Grant's: 5 for gold, 4 for gems and XP. A gold reward of 120 offers
// 600 or 120.
RewardPromptLabels RewardObject::PromptLabels(bool adsDisabled) const {
  const std::string ad = adsDisabled ? actionVerb + " for " : "WATCH AD for ";
  switch (Type) {
    case RewardType::GoldAmount:
      return {ad + "<sprite index=0>" + Amount(5 * RewardAmount), actionVerb + " for <sprite index=0>" + Amount(RewardAmount)};
    case RewardType::GemAmount:
      return {ad + "<sprite index=1>" + Amount(4 * RewardAmount), actionVerb + " for <sprite index=1>" + Amount(RewardAmount)};
    case RewardType::BuilderBox: return {ad + "4 builder cards", actionVerb + " for a builder card"};
    case RewardType::Bomb: return {adsDisabled ? "MEGA BOOM!" : "WATCH AD for\nMEGA BOOM!", "Detonate"};
    case RewardType::XP:
      return {ad + Amount(4 * RewardAmount) + " XP", actionVerb + " for " + Amount(RewardAmount) + " XP"};
  }
  return {"WATCH AD", "No ad"};
}

void RewardObject::ClaimReward(bool adWatch) {
  // One payout: the countdown and a late advert result may both come.
  if (claimed) return;
  // Set before the payout and the event, so a listener that claims again gets nothing.
  claimed = true;
  Grant(adWatch);
  OnRewardClaimed.Raise(*this, adWatch);
  DestroyPrompt();
  if (removeAfterClaim && !OnBuildable() && Owner().ActiveInHierarchy()) StartRoutine(DespawnRoutine());
  if (auto* fx = ActiveEffect(Owner())) {
    fx->Stop();
    fx->Clear();
  }
}

void RewardObject::Grant(bool adWatch) {
  switch (Type) {
    case RewardType::GoldAmount:
      if (auto* r = ResourceManager::Instance()) r->AddResource(Resource::Gold, adWatch ? 5.0 * RewardAmount : RewardAmount);
      break;
    case RewardType::GemAmount:
      if (auto* r = ResourceManager::Instance()) r->AddResource(Resource::Gems, adWatch ? 4.0 * RewardAmount : RewardAmount);
      break;
    case RewardType::BuilderBox:
      OnBuilderBox.Raise(static_cast<int>(RewardAmount) + (adWatch ? 1 : 0));
      break;
    case RewardType::Bomb:
      // The blast takes the reward's local position, which UpdatePosition derived from the block's
      // own, so both must share one parent space.
      if (auto* site = DigManager::Instance())
        site->ActivateTNT(adWatch ? 2 * RewardAmount : RewardAmount, GetTransform().LocalPosition());
      break;
    case RewardType::XP:
      if (auto* xp = ProgressionManager::Instance()) xp->AddXP(adWatch ? 4 * RewardAmount : RewardAmount, false);
      break;
  }
}

void RewardObject::DestroyPrompt() {
  // The prompt may already be on its way out, for instance when the scene is cleared. Resetting
  // the reference makes a later call from OnDestroy harmless.
  if (engine::SceneObject* prompt = display.Get(); prompt && !prompt->DestroyPending()) GetScene().Destroy(*prompt);
  display.Reset();
}

engine::Routine RewardObject::DespawnRoutine() {
  const float duration = despawnAnimation.Duration();
  // Shrinks from the size it has now, so a claim in the middle of an idle pulse doesn't make it
  // jump.
  const engine::Vec3 start = GetTransform().LocalScale();
  for (float t = 0; t < duration; t += GetTime().unscaledDeltaTime) {
    GetTransform().SetLocalScale(start * engine::Motion::Scale(despawnAnimation.Evaluate(t)));
    co_await engine::NextFrame();
  }
  PlacePooled("SpawnParticles", *Owner().Parent(), GetTransform().LocalPosition());
  // Switched off, not destroyed, so GetData can still report it as claimed.
  Owner().SetActive(false);
}

void RewardObject::SetClaimed() {
  claimed = true;
  DestroyPrompt();
  // Before Setup there is no link to tell whether the block is buildable; the reward then stays
  // active and Setup hides it if needed.
  if (removeAfterClaim && !OnBuildable() && linkedBlock) Owner().SetActive(false);
  if (auto* fx = ActiveEffect(Owner())) {
    fx->Stop();
    fx->Clear();
  }
}

void RewardObject::SetBlockTint(const engine::Colour& c) {
  blockTint = c;
  std::vector<engine::MeshRenderer*> renderers;
  Owner().GetComponentsInChildren(renderers, true);
  // Each renderer keeps its own alpha, so see-through parts stay see-through.
  for (auto* r : renderers) r->colour = {c.r, c.g, c.b, r->colour.a};
}

RewardObjectData RewardObject::GetData() const {
  RewardObjectData d;
  d.id = RewardID;
  d.claimed = claimed;
  d.hexColour = blockTint.ToHexRGBA();
  d.rotation = engine::WrapDegrees(Owner().transform.LocalEulerAngles().y);
  d.rewardType = Type;
  d.rewardValue = RewardAmount;
  return d;
}

}  // namespace cobbleton
