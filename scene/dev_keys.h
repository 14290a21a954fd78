// The development keys of the game scene. K and R (the game speed) belong to the site itself;
// these add the scene-level ones and the key help that lists them all:
//   F1 shows or hides the key help, F2 the next sky preset, F3 the dark scheme, F4 skips the
//   building on the site, F5 gives a card of every builder (BuilderManager::UnlockAll), F6
//   opens a card box of the first kind (LootBoxManager::OpenBox), F7 makes the next daily
//   reward available at once (DailyRewardManager::AddDay), F8 makes a bonus offer now
//   (unlocking ghost builders when nothing is), F9 sends a flying reward, F10 gives
//   500 gems (for the gem store).
//   (The held S key's tap boost belongs to the time booster.)
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace cobbleton {

class DarkModeBehaviour;
class FlyingRewardSpawner;
class DigManager;
class SkyBehaviour;

class DevKeys : public engine::Component {
 public:
  DevKeys() { WantsUpdate(); }

  engine::Ref<DigManager> site;
  engine::Ref<SkyBehaviour> sky;
  engine::Ref<DarkModeBehaviour> darkMode;
  engine::Ref<engine::SceneObject> keyHelp;  // the panel F1 shows and hides
  engine::Ref<FlyingRewardSpawner> flyingRewards;

 protected:
  void Update() override;
};

// The key help panel under `canvas`, hidden, listing every development key.
engine::SceneObject& CreateKeyHelp(engine::SceneObject& canvas);

}  // namespace cobbleton
