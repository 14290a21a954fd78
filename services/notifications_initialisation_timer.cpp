#include "services/notifications_initialisation_timer.h"

#include "engine/time/time.h"

namespace cobbleton::LocalNotifications {

void LocalNotificationsiOSInitialisationTimer::Awake() {
  if (!started_) SetEnabled(false);
}

void LocalNotificationsiOSInitialisationTimer::StartTimer(float target) {
  timerValue = 0;
  timerTarget = target;
  started_ = true;
  SetEnabled(true);
}

void LocalNotificationsiOSInitialisationTimer::Update() {
  timerValue += GetTime().deltaTime;
  if (timerTarget > timerValue) return;
  // Off before the action, so that an action that starts the timer again keeps it on.
  started_ = false;
  SetEnabled(false);
  if (TimerCompleteAction) TimerCompleteAction();
}

}  // namespace cobbleton::LocalNotifications
