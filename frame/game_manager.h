// GameManager: the slow tick (once per second of game time), the reset of every resettable
// object when the site moves on to another building, and the scene change that first tells
// interested parts the scene is going away. It also starts the local-notification service once
// per process and records whether it is ready.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "frame/save_data.h"

namespace cobbleton {

class GameManager : public engine::Component, public engine::SingleInstance<GameManager> {
 public:
  // Raised in the frame the manager is created and then after every second of game time (so
  // it follows the game speed and stops while the speed is 0).
  engine::Event<> OnSlowUpdate;
  // Raised by ChangeScene before the next scene loads.
  engine::Event<> OnSceneUnload;

  // True once the notification service this manager started reports ready. A manager of a
  // later scene in the same process starts nothing and reads false.
  [[nodiscard]] bool NotificationsAvailable() const { return notificationsAvailable_; }

  // Calls Reset on every IResettable of the scene, in scene order.
  void Reset();
  [[nodiscard]] std::vector<IResettable*> GetAllResettable() const;

  // Raises OnSceneUnload, then asks the runtime for scene `id` (at the end of the frame when
  // called during one). Every object of this scene, this one included, is destroyed after.
  void ChangeScene(int id);

 protected:
  void Awake() override;

 private:
  engine::Routine SlowUpdateTimer();

  bool notificationsAvailable_ = false;
};

}  // namespace cobbleton
