// A one-shot delay for a notification service that needs a moment after the game starts
// before it is ready: switched off when created, StartTimer(t) switches it on, and once t
// seconds of game time have passed it calls TimerCompleteAction and switches off again.
#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace cobbleton::LocalNotifications {

class LocalNotificationsiOSInitialisationTimer : public engine::Component {
 public:
  LocalNotificationsiOSInitialisationTimer() { WantsUpdate(); }

  std::function<void()> TimerCompleteAction;
  float timerValue = 0;   // game seconds counted since StartTimer
  float timerTarget = 0;  // seconds to count

  // Counts from zero again, also while running; may be called from TimerCompleteAction.
  void StartTimer(float target);

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool started_ = false;  // StartTimer ran before the object woke: stay on
};

}  // namespace cobbleton::LocalNotifications
