/*
 * Sets up the looks of the builders' powers. ApplyPowerLook requires the site, then either places
 * special builders from the roster and schedules the start of two powers, or puts a portal above
 * the site's top layer. Any name but "powers" takes the portal branch, so callers ask IsPowerLook
 * first.
 */
#include "app/power_looks.h"

#include "builders/builder_manager.h"
#include "builders/builder_portal.h"
#include "builders/power_builders.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "frame/event_schedule.h"
#include "site/block.h"
#include "site/dig_manager.h"

namespace app {
namespace {

// The first roster builder with this power, placed on the site.
cobbleton::BuilderController* PlaceFirst(cobbleton::BuilderManager& roster, cobbleton::SpecialKind kind) {
  // The first match in roster order is assigned. Null comes back when no entry has the power, so a
  // caller that uses the result must test it.
  for (const auto& b : roster.builders)
    if (b.builderTemplate.data.special.kind == kind) return roster.AssignBuilder(b.ID());
  return nullptr;
}

bool ShowPowers(std::string& why) {
  cobbleton::BuilderManager* roster = cobbleton::BuilderManager::Instance();
  cobbleton::EventSchedule* schedule = cobbleton::EventSchedule::Instance();
  if (!roster || !schedule) {
    why = "the game has no roster or no schedule";
    return false;
  }
  PlaceFirst(*roster, cobbleton::SpecialKind::Aura);
  // The frenzy builder and the summoner are kept as Refs because the scheduled action must reach
  // them later.
  const engine::Ref<cobbleton::BuilderController> frenzy(PlaceFirst(*roster, cobbleton::SpecialKind::Frenzy));
  const engine::Ref<cobbleton::BuilderController> summoner(PlaceFirst(*roster, cobbleton::SpecialKind::Summoner));
  if (!frenzy || !summoner) {
    why = "the roster has no frenzy builder or no summoner";
    return false;
  }
  // Once they have grown in.
  schedule->AddAction(
      [frenzy, summoner] {
        // The cast gives null for a controller that is gone or of another type, and that power is
        // then left out.
        if (auto* f = dynamic_cast<cobbleton::FrenzyBuilderController*>(frenzy.Get())) f->StartFrenzy();
        auto* s = dynamic_cast<cobbleton::SummonerBuilderController*>(summoner.Get());
        // A summoner without a current position has nowhere to place its minion, so it is passed
        // over.
        if (s && s->currentPos) s->Summon(*s->currentPos);
      },
      0.8f, false);
  return true;
}

bool ShowPortal(engine::Runtime& runtime, cobbleton::DigManager& site, std::string& why) {
  if (site.BuilderCount() == 0) {
    why = "no builders on the site";
    return false;
  }
  // Above the middle of the mound's top layer, where the builders are.
  engine::Vec3 sum;
  int n = 0;
  if (site.LayerCount() > 0)
    for (const auto& column : site.GetBlocksForLayer(0))
      for (cobbleton::Block* b : column)
        if (b) sum = sum + b->Owner().transform.LocalPosition(), ++n;
  engine::SceneObject& portal = cobbleton::CreateBuilderPortal(site.Owner());
  // The mean of the block positions, raised by 2: blocks at x 0, 1 and 2 put the portal at x 1.
  // With no blocks it keeps the position it was created with, and a division by zero is avoided.
  if (n > 0) portal.transform.SetLocalPosition(sum * (1.0f / static_cast<float>(n)) + engine::Vec3{0, 2.0f, 0});
  (void)runtime;
  portal.SetActive(true);
  return true;
}

}  // namespace

bool IsPowerLook(const std::string& name) { return name == "powers" || name == "portal"; }

bool ApplyPowerLook(engine::Runtime& runtime, const std::string& name, std::string& why) {
  cobbleton::DigManager* site = cobbleton::DigManager::Instance();
  if (!site) {
    why = "the game has no site";
    return false;
  }
  if (name == "powers") return ShowPowers(why);
  return ShowPortal(runtime, *site, why);
}

}  // namespace app
