/*
 * Sends rewards across the screen one after another and pays out the one a tap lands on. The
 * spawner keeps its schedule as real time since its own start, makes a random template under
 * rewardParent and hands it two edge points through Launch; from then on the flight moves and ends
 * itself. TapAt keeps no list of its own: it gathers the running flights under rewardParent,
 * compares their screen points with the tap and calls Tap on a hit. The running flag marks a
 * flight as catchable, from Launch until the tap or the end.
 */
#include "bonus/flying_rewards.h"

#include "bonus/screen_point.h"
#include "economy/progression_manager.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "engine/math/perlin.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"
#include "ui/audio_manager.h"

namespace cobbleton {

// === one flying reward ========================================================================

void FlyingRewardBehaviour::Launch(engine::Vec3 from, engine::Vec3 to) {
  start = from;
  end = to;
  t = 0;
  running = true;
  GetTransform().SetLocalPosition(start);
}

void FlyingRewardBehaviour::Update() {
  if (!running) return;
  // Tested before the division below, so t / duration stays under 1 and a duration of 0 ends the
  // flight at once instead of dividing by zero.
  if (t >= duration) {
    running = false;
    GetScene().Destroy(Owner());
    return;
  }
  const float now = static_cast<float>(GetTime().unscaledTime);
  engine::Vec3 p = engine::Lerp(start, end, t / duration);
  // The bob is added to a fresh point on the straight line, so it does not pile up from frame to
  // frame.
  p.y += engine::PerlinNoise(0.2f * now, 0.2f * now) * verticalOffset;
  GetTransform().SetLocalPosition(p);
  t += GetTime().unscaledDeltaTime;
}

void FlyingRewardBehaviour::Tap() {
  if (!running) return;
  // Cleared before paying, so a second tap on the same object returns above and pays nothing.
  running = false;
  engine::SceneObject& parent = Owner().Parent() ? *Owner().Parent() : Owner();
  const engine::Vec3 at = GetTransform().LocalPosition();
  switch (type) {
    case RewardType::XP:
      if (auto* xp = ProgressionManager::Instance()) xp->AddXP(static_cast<float>(amount), false);
      break;
    case RewardType::GemAmount:
      if (auto* r = ResourceManager::Instance()) r->AddResource(Resource::Gems, amount);
      break;
    case RewardType::GoldAmount: {
      // Gold ignores the template's amount. The worked-out sum is stored in amount, so OnCaught
      // listeners read what was paid.
      amount = RewardObject::BuildingGold();
      if (auto* r = ResourceManager::Instance()) r->AddResource(Resource::Gold, amount);
      ShowGoldText(parent, at, amount, "BigGoldText");
      break;
    }
    default: break;
  }
  PlacePooled("Pinata Explosion", parent, at);
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("Pop", Owner().WorldPosition());
  OnCaught.Raise(*this);
  GetScene().Destroy(Owner());
}

// === the spawner ==============================================================================

void FlyingRewardSpawner::Start() {
  startTime = GetTime().unscaledTime;
  nextSpawnTime = kFirstSpawn;
}

void FlyingRewardSpawner::Update() {
  const DigManager* s = site.Get();
  const bool completed = s && s->Completed();
  // A completed site holds the reward back without moving the schedule, so an overdue one leaves
  // on the first frame the site is no longer completed.
  if (GetTime().unscaledTime - startTime > nextSpawnTime && !completed) Spawn();
}

// When the parent or a list is missing, this returns before nextSpawnTime is moved, so Update
// tries again on the next frame. Otherwise the next reward is counted from this one: sent at 46
// seconds with an interval of 90, it is due past 136.
FlyingRewardBehaviour* FlyingRewardSpawner::Spawn() {
  engine::SceneObject* parent = rewardParent.Get();
  if (!parent || rewards.empty() || leftTransforms.empty() || rightTransforms.empty()) return nullptr;
  engine::Random& random = GetRandom();
  const engine::Template& pick = rewards[static_cast<std::size_t>(random.Range(0, static_cast<int>(rewards.size())))];
  engine::SceneObject& o = GetScene().Instantiate(pick, parent);
  const auto point = [&random](const std::vector<engine::Ref<engine::SceneObject>>& side) {
    const engine::SceneObject* p = side[static_cast<std::size_t>(random.Range(0, static_cast<int>(side.size())))].Get();
    return p ? p->transform.LocalPosition() : engine::Vec3{};
  };
  const bool fromLeft = random.Value() > 0.5f;
  const engine::Vec3 left = point(leftTransforms);
  const engine::Vec3 right = point(rightTransforms);
  // Elapsed time since start, as the first spawn is counted.
  nextSpawnTime = GetTime().unscaledTime - startTime + spawnInterval;
  auto* flying = o.GetComponent<FlyingRewardBehaviour>();
  if (!flying) return nullptr;
  o.transform.SetLocalScale(fromLeft ? engine::Vec3{-1, 1, 1} : engine::Vec3{1, 1, 1});
  flying->Launch(fromLeft ? left : right, fromLeft ? right : left);
  return flying;
}

std::vector<FlyingRewardBehaviour*> FlyingRewardSpawner::Flying() const {
  std::vector<FlyingRewardBehaviour*> out;
  if (const engine::SceneObject* parent = rewardParent.Get()) parent->GetComponentsInChildren(out, false);
  std::erase_if(out, [](const FlyingRewardBehaviour* f) { return !f->Running(); });
  return out;
}

bool FlyingRewardSpawner::TapAt(engine::Vec2 screenPoint) {
  for (FlyingRewardBehaviour* f : Flying()) {
    const auto at = ScreenPointOf(GetScene(), f->Owner().WorldPosition());
    if (!at) continue;
    // The first flight within the radius wins, not the nearest, and one tap catches one reward at
    // most.
    if ((*at - screenPoint).Length() <= FlyingRewardBehaviour::kTapRadius) {
      f->Tap();
      return true;
    }
  }
  return false;
}

}  // namespace cobbleton
