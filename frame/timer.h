// On-screen countdowns. A Timer counts in real time, so boosts and bonuses last the same however
// fast the game runs; TimerHandler keeps a few spare timers for temporary countdowns (the reward
// claim panel, bonus and boost timers). TimeLengthToString is the game's one format for a
// length of time.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class Timer : public engine::Component {
 public:
  Timer() { WantsUpdate(); }

  // Scene-set parts, each optional.
  engine::Ref<engine::Image> countdownImage;  // its fill falls from 1 to 0 (fixed mode)
  engine::Ref<engine::Image> timerIcon;
  engine::Ref<engine::Label> remainingTimeText;
  // true: `t` counts up to the fixed length `time`; false: `time` counts the remaining seconds down.
  bool fixedDuration = true;
  engine::ActionList OnEnd;    // scene-bound, runs after Callback
  engine::ActionList Callback;  // handed in by StartTimer

  // Starts (or restarts) the countdown; `icon` is a sprite name for the icon image.
  void StartTimer(float timerLength, const std::string& icon, engine::ActionList endAction);
  // Lengthens a fixed timer, or adds remaining time to a count-down one.
  void AddTime(float amount) { time += amount; }
  // Elapsed seconds (fixed) or remaining seconds (count-down): what a save keeps of a running boost.
  [[nodiscard]] float GetProgress() const { return fixedDuration ? t : time; }
  void SetProgress(float progress) { (fixedDuration ? t : time) = progress; }
  // Ends a running timer now, running its end actions; an idle timer is left alone.
  void ForceStop();
  [[nodiscard]] bool Running() const { return running; }
  [[nodiscard]] float Elapsed() const { return t; }
  [[nodiscard]] float Length() const { return time; }

  // 0:05, 12:34, 60:00 below an hour; 01:00:00 from an hour. Rounds to whole seconds, halves to even.
  [[nodiscard]] static std::string TimeLengthToString(float time);

 protected:
  void Update() override;

 private:
  void ShowTime(float seconds);
  void Finish();

  float t = 0;
  float time = 0;
  bool running = false;
  std::string shown_;  // reused each frame so that the label update allocates nothing
};

class TimerHandler : public engine::Component, public engine::SingleInstance<TimerHandler> {
 public:
  explicit TimerHandler(engine::Template timerTemplate_ = {}, int bufferAmount_ = 3)
      : timerTemplate(std::move(timerTemplate_)), bufferAmount(bufferAmount_) {}

  engine::Template timerTemplate;  // must hold a Timer on its root or below
  int bufferAmount = 3;

  // Runs a spare timer (or a new one when none is spare); it goes back among the spares when
  // it ends. Returns the timer, or nullptr when the template holds none.
  Timer* StartTimer(float timerLength, const std::string& icon, engine::ActionList endAction);

  [[nodiscard]] std::size_t SpareCount() const { return bufferedTimers.size(); }

 protected:
  void Awake() override { RegisterInstance(this); }
  void Start() override;

 private:
  Timer* MakeTimer();
  std::vector<engine::Ref<Timer>> bufferedTimers;
};

// A plain timer: a radial fill ring with an icon and the remaining time beneath (for a canvas).
engine::Template DefaultTimerTemplate();
// The handler on a root object of its own that is also a canvas, so its timers are drawn.
engine::SceneObject& CreateTimerHandler(engine::Scene& scene, engine::Template timerTemplate = DefaultTimerTemplate(),
                                        int bufferAmount = 3);

}  // namespace cobbleton
