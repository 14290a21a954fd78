#include "app/look_aids.h"

#include "app/power_looks.h"

#include "bonus/bonus_manager.h"
#include "bonus/flying_rewards.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "services/ad_manager.h"
#include "site/block.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"

namespace app {
namespace {

bool UncoverReward(cobbleton::DigManager& site, std::string& why) {
  // The reward nearest the top of the mound: its layer is the one dug first.
  for (int layer = 0; layer < site.LayerCount(); ++layer)
    for (const auto& column : site.GetBlocksForLayer(layer))
      for (cobbleton::Block* b : column)
        if (b && b->linkedReward && !b->linkedReward->Claimed()) {
          b->SetComplete();
          return true;
        }
  why = "the building on the site hides no reward";
  return false;
}

// Every block of the site dug or built, as a finished building stands, its rewards taken.
bool FinishBuilding(cobbleton::DigManager& site, std::string& why) {
  int done = 0;
  for (int layer = 0; layer < site.LayerCount(); ++layer)
    for (const auto& column : site.GetBlocksForLayer(layer))
      for (cobbleton::Block* b : column)
        if (b && (b->Type == cobbleton::BlockType::Diggable || b->Type == cobbleton::BlockType::Buildable)) {
          if (cobbleton::RewardObject* reward = b->linkedReward.Get()) reward->SetClaimed();
          b->SetComplete();
          ++done;
        }
  if (done == 0) why = "the building on the site has nothing to dig or build";
  return done > 0;
}

}  // namespace

bool ApplyLook(engine::Runtime& runtime, const std::string& name, std::string& why) {
  runtime.Step(0);  // the first frame's starts lay the building out
  cobbleton::DigManager* site = cobbleton::DigManager::Instance();
  cobbleton::BonusManager* bonuses = cobbleton::BonusManager::Instance();
  if (!site || !bonuses) {
    why = "the game has no site or no bonuses";
    return false;
  }
  if (IsPowerLook(name)) return ApplyPowerLook(runtime, name, why);
  if (name == "reward") return UncoverReward(*site, why);
  if (name == "finished") return FinishBuilding(*site, why);
  if (name == "bonus-break") {
    cobbleton::AdManager* ads = cobbleton::AdManager::Instance();
    if (!ads) {
      why = "the game has no advert gateway";
      return false;
    }
    ads->ShowRewardedVideo([](cobbleton::ShowResult) {});
    return true;
  }
  if (name == "offer") {
    bonuses->UnlockBonus(static_cast<int>(cobbleton::BonusType::GhostBuilders));
    bonuses->OfferNow();
    bonuses->ShowOffer();
    return true;
  }
  if (name == "ghosts") {
    bonuses->ClaimBonus(cobbleton::BonusType::GhostBuilders, true);
    return true;
  }
  if (name == "flying") {
    const auto spawners = runtime.GetScene().FindAllObjectsOfType<cobbleton::FlyingRewardSpawner>();
    if (spawners.empty() || !spawners.front()->Spawn()) {
      why = "the game sends no flying rewards";
      return false;
    }
    return true;
  }
  why = "no look named \"" + name + "\" (" + kLookNames + ")";
  return false;
}

}  // namespace app
