// Runs a callback once after a delay on the game clock (scaled by the game speed) or on the real
// clock. The frenzy and summoner builders end their effects through it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace cobbleton {

struct ScheduledAction {
  std::function<void()> action;  // may be empty: dropped when due
  float time = 0;                // due time on its clock
  bool scaledTime = true;        // true: game time, false: real time
};

class EventSchedule : public engine::Component, public engine::SingleInstance<EventSchedule> {
 public:
  EventSchedule() { WantsUpdate(); }

  // Runs `a` once, in the first frame whose clock reading is past now + delay. A delay of 0
  // runs it next frame, never in the frame it was added.
  void AddAction(std::function<void()> a, float delay, bool scaledTime);

  [[nodiscard]] std::size_t PendingCount() const { return schedule.size(); }

 protected:
  void Awake() override { RegisterInstance(this); }
  void Update() override;

 private:
  std::vector<ScheduledAction> schedule;
  std::vector<std::size_t> completedActions;  // positions in `schedule`, ascending
};

engine::SceneObject& CreateEventSchedule(engine::Scene& scene);

}  // namespace cobbleton
