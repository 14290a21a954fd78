#include "frame/game_manager.h"

#include "engine/runtime.h"
#include "frame/object_finder.h"
#include "services/notifications.h"

namespace cobbleton {

using LocalNotifications::LocalNotificationManager;

void GameManager::Awake() {
  if (!RegisterInstance(this)) return;
  // Once per process: a scene change brings a new manager, which finds the service started.
  if (!LocalNotificationManager::HasInitialised() && !LocalNotificationManager::IsInitialising()) {
    // A platform may report ready after this scene is gone; the Ref then reads empty.
    LocalNotificationManager::Initialise([self = engine::Ref<GameManager>(this)] {
      if (GameManager* gm = self.Get()) gm->notificationsAvailable_ = true;
    });
  }
  StartRoutine(SlowUpdateTimer());
}

engine::Routine GameManager::SlowUpdateTimer() {
  while (true) {
    OnSlowUpdate.Raise();
    co_await engine::WaitSeconds(1);
  }
}

std::vector<IResettable*> GameManager::GetAllResettable() const {
  return ObjectFinder::FindAllKnown<IResettable>(GetScene());
}

void GameManager::Reset() {
  for (IResettable* r : GetAllResettable()) r->Reset();
}

void GameManager::ChangeScene(int id) {
  OnSceneUnload.Raise();
  GetRuntime().LoadScene(id);
}

}  // namespace cobbleton
