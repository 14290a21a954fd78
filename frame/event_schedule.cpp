#include "frame/event_schedule.h"

#include "engine/time/time.h"

namespace cobbleton {

void EventSchedule::AddAction(std::function<void()> a, float delay, bool scaledTime) {
  const engine::Time& clock = GetTime();
  const double now = scaledTime ? clock.time : clock.unscaledTime;
  schedule.push_back(ScheduledAction{std::move(a), static_cast<float>(now + delay), scaledTime});
}

void EventSchedule::Update() {
  const engine::Time& clock = GetTime();
  const auto gameNow = static_cast<float>(clock.time);
  const auto realNow = static_cast<float>(clock.unscaledTime);
  // By position with the length read afresh: actions a callback adds are visited in this walk
  // (and, being due no earlier than now, wait for a later frame).
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    ScheduledAction& entry = schedule[i];
    if (entry.time >= (entry.scaledTime ? gameNow : realNow)) continue;
    completedActions.push_back(i);
    // Moved out first: the callback may add actions and so move the schedule's storage.
    std::function<void()> action = std::move(entry.action);
    entry.action = nullptr;
    if (action) action();
  }
  if (completedActions.empty()) return;
  std::size_t next = 0, kept = 0;
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    if (next < completedActions.size() && completedActions[next] == i) {
      ++next;
      continue;
    }
    if (kept != i) schedule[kept] = std::move(schedule[i]);
    ++kept;
  }
  schedule.resize(kept);
  completedActions.clear();
}

engine::SceneObject& CreateEventSchedule(engine::Scene& scene) {
  engine::SceneObject& obj = scene.CreateObject("EventSchedule");
  obj.AddComponent<EventSchedule>();
  return obj;
}

}  // namespace cobbleton
