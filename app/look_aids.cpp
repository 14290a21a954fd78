/*
 * Puts a running game into one named state worth a picture. ApplyLook plays a single zero-length
 * step, requires both the site and the bonus manager, then chooses a branch by name: some hand
 * over to the power, trophy and icon looks, the others act through the game's own singletons. A
 * branch that cannot show its state returns false with the reason in why. The branches written out
 * here do not step the game again, so what they schedule appears only as the caller runs further
 * frames.
 */
#include "app/look_aids.h"

#include "app/icon_look.h"
#include "app/power_looks.h"
#include "app/trophy_looks.h"

#include "bonus/bonus_manager.h"
#include "bonus/flying_rewards.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "frame/event_schedule.h"
#include "services/ad_manager.h"
#include "site/block.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"
#include "site/world_map.h"
#include "scene/statistics_ui.h"

namespace app {
namespace {

bool UncoverReward(cobbleton::DigManager& site, std::string& why) {
  // The reward nearest the top of the mound: its layer is the one dug first.
  for (int layer = 0; layer < site.LayerCount(); ++layer)
    for (const auto& column : site.GetBlocksForLayer(layer))
      for (cobbleton::Block* b : column)
        if (b && b->linkedReward && !b->linkedReward->Claimed()) {
          // The reward is not claimed here, unlike in FinishBuilding, because its prompt is what
          // this look is meant to show.
          b->SetComplete();
          return true;
        }
  why = "the building on the site hides no reward";
  return false;
}

// Every block of the building done, layer by layer from the top of the mound: the finished
// building on its island, once the world map has shown its step and gone again.
bool FinishBuilding(engine::Runtime& runtime, cobbleton::DigManager& site, std::string& why) {
  // Looked up before a block is touched, so a game without a schedule is refused with its building
  // unchanged.
  cobbleton::EventSchedule* schedule = cobbleton::EventSchedule::Instance();
  if (!schedule) {
    why = "the game has no schedule";
    return false;
  }
  for (int layer = 0; layer < site.LayerCount(); ++layer)
    for (const auto& column : site.GetBlocksForLayer(layer))
      for (cobbleton::Block* b : column) {
        // Its rewards taken as found, so that no prompt stands over the building.
        if (b && b->linkedReward) b->linkedReward->SetClaimed();
        if (b && !b->Complete()) b->SetComplete();
      }
  // The site's own check has the last word: if it does not report the building complete, the look
  // fails before the map is scheduled to close.
  if (!site.CheckFullyComplete()) {
    why = "the building on the site could not be finished";
    return false;
  }
  engine::Scene* scene = &runtime.GetScene();
  // The maps are searched for when the action runs, not now, so one created in between is found
  // too. The action holds a bare scene pointer, so the scene must still exist when it runs.
  schedule->AddAction(
      [scene] {
        for (cobbleton::WorldMap* map : scene->FindAllObjectsOfType<cobbleton::WorldMap>()) {
          map->SetAdvancing(false);
          map->Hide();
        }
      },
      2.5f, false);
  return true;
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
  if (IsTrophyLook(name)) return ApplyTrophyLook(runtime, name, why);
  if (name == "reward") return UncoverReward(*site, why);
  if (name == "icon") return ApplyIconLook(runtime, why);
  if (name == "finished") return FinishBuilding(runtime, *site, why);
  if (name == "bonus-break") {
    cobbleton::AdManager* ads = cobbleton::AdManager::Instance();
    if (!ads) {
      why = "the game has no advert gateway";
      return false;
    }
    // The callback is empty because only the advert on screen matters to this look, not its
    // outcome.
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
    // The empty test must come first, since front() on an empty list is undefined.
    if (spawners.empty() || !spawners.front()->Spawn()) {
      why = "the game sends no flying rewards";
      return false;
    }
    return true;
  }
  if (name == "stats") {
    const auto windows = runtime.GetScene().FindAllObjectsOfType<cobbleton::StatisticsWindow>();
    if (windows.empty()) {
      why = "the game has no statistics window";
      return false;
    }
    windows.front()->Show();
    return true;
  }
  why = "no look named \"" + name + "\" (" + kLookNames + ")";
  return false;
}

}  // namespace app
