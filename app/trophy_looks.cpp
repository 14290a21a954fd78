#include "app/trophy_looks.h"

#include "engine/runtime.h"
#include "scene/achievement_manager.h"
#include "scene/achievements_window.h"

namespace app {

bool IsTrophyLook(const std::string& name) { return name == "achievements" || name == "trophy-toast"; }

bool ApplyTrophyLook(engine::Runtime& runtime, const std::string& name, std::string& why) {
  cobbleton::AchievementManager* trophies = cobbleton::AchievementManager::Instance();
  if (!trophies) {
    why = "the game has no trophies";
    return false;
  }
  // A first building, a good sum of gold, a box and a blast: some earned, others half way.
  trophies->BuildingFinished(0);
  trophies->GoldEarned(420000);
  trophies->BoxOpened();
  trophies->Blasted(12);
  runtime.Step(1.0 / 60.0);  // the save store's first load, then the check
  runtime.Step(1.0 / 60.0);
  if (name == "achievements") cobbleton::OpenAchievementsWindow();
  return true;
}

}  // namespace app
