#include "frame/timer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace cobbleton {

namespace {

void AppendTwoDigits(std::string& out, long long value) {
  if (value < 10) out.push_back('0');
  out += std::to_string(value);
}

}  // namespace

std::string Timer::TimeLengthToString(float time) {
  // Round to nearest with halves to even, as the default floating-point mode does.
  const double rounded = std::nearbyint(static_cast<double>(time));
  // A length is never shown negative; a count-down that overshoots reads 0:00.
  const long long r = rounded > 0 ? static_cast<long long>(rounded) : 0;
  std::string out;
  if (time < 3600) {
    out += std::to_string(r / 60);
    out.push_back(':');
    AppendTwoDigits(out, r % 60);
  } else {
    AppendTwoDigits(out, r / 3600);
    out.push_back(':');
    AppendTwoDigits(out, (r % 3600) / 60);
    out.push_back(':');
    AppendTwoDigits(out, r % 60);
  }
  return out;
}

void Timer::StartTimer(float timerLength, const std::string& icon, engine::ActionList endAction) {
  SetEnabled(true);
  time = timerLength;
  t = 0;
  if (engine::Image* image = timerIcon.Get()) {
    image->sprite = icon;
    image->SetEnabled(true);
  }
  ShowTime(timerLength);
  running = true;
  Callback = std::move(endAction);
}

void Timer::ShowTime(float seconds) {
  engine::Label* label = remainingTimeText.Get();
  if (!label) return;
  shown_ = TimeLengthToString(seconds);
  if (label->text != shown_) label->text = shown_;
}

void Timer::Update() {
  const float dt = GetTime().unscaledDeltaTime;
  if (t < time && running) {
    if (fixedDuration) {
      t += dt;
      if (engine::Image* fill = countdownImage.Get()) fill->fillAmount = 1 - t / time;
    } else {
      time -= dt;
    }
  }
  ShowTime(time - t);
  if (t >= time && running) {
    ShowTime(0);
    Finish();
  }
}

void Timer::ForceStop() {
  if (running) Finish();
}

void Timer::Finish() {
  running = false;
  // Copies: an end action may start this timer again and so replace Callback while it runs.
  const engine::ActionList callback = Callback;
  callback.Invoke();
  OnEnd.Invoke();
}

void TimerHandler::Start() {
  for (int i = 0; i < bufferAmount; ++i) {
    if (Timer* timer = MakeTimer()) {
      timer->Owner().SetActive(false);
      bufferedTimers.emplace_back(timer);
    }
  }
}

Timer* TimerHandler::MakeTimer() {
  engine::Template inactive = timerTemplate;
  inactive.active = false;
  engine::SceneObject& obj = GetScene().Instantiate(inactive, &Owner());
  Timer* timer = obj.GetComponentInChildren<Timer>(true);
  if (!timer) engine::Log::Warning("Timer template has no Timer");
  return timer;
}

Timer* TimerHandler::StartTimer(float timerLength, const std::string& icon, engine::ActionList endAction) {
  Timer* timer = nullptr;
  while (!timer && !bufferedTimers.empty()) {
    timer = bufferedTimers.front().Get();
    bufferedTimers.erase(bufferedTimers.begin());
  }
  if (!timer) timer = MakeTimer();
  if (!timer) return nullptr;
  // Added to this call's own copy of the list: a caller that passes the same list again does
  // not collect one more "back to the spares" listener per use.
  engine::Ref<Timer> self(timer);
  engine::Ref<TimerHandler> handler(this);
  endAction.AddListener([self, handler] {
    Timer* tm = self.Get();
    TimerHandler* h = handler.Get();
    if (!tm || !h) return;
    h->bufferedTimers.emplace_back(tm);
    tm->Owner().SetActive(false);
  });
  timer->Owner().SetActive(true);
  timer->StartTimer(timerLength, icon, std::move(endAction));
  return timer;
}

engine::Template DefaultTimerTemplate() {
  return engine::Template{"Timer", [](engine::SceneObject& obj) {
    auto& rect = obj.AddComponent<engine::UiRect>();
    rect.sizeDelta = {96, 96};
    auto& ring = obj.AddComponent<engine::Image>();
    ring.sprite = "round";
    ring.fillMethod = engine::FillMethod::Radial;
    ring.raycastTarget = false;
    auto& timer = obj.AddComponent<Timer>();
    timer.countdownImage = ring;

    engine::SceneObject& icon = obj.CreateChild("Icon");
    icon.AddComponent<engine::UiRect>().Stretch(16, 16, 16, 16);
    auto& iconImage = icon.AddComponent<engine::Image>();
    iconImage.raycastTarget = false;
    iconImage.SetEnabled(false);
    timer.timerIcon = iconImage;

    engine::SceneObject& text = obj.CreateChild("Text");
    text.AddComponent<engine::UiRect>().Place({0.5f, 0}, {0, -18}, {140, 32});
    auto& label = text.AddComponent<engine::Label>();
    label.fontSize = 24;
    timer.remainingTimeText = label;
  }, true};
}

engine::SceneObject& CreateTimerHandler(engine::Scene& scene, engine::Template timerTemplate, int bufferAmount) {
  engine::SceneObject& obj = scene.CreateObject("TimerHandler");
  // Its timers are interface: only what lies under a canvas on a root object is drawn. They
  // take no taps, so the canvas never stands in the way of the controls beneath.
  obj.AddComponent<engine::Canvas>().sortOrder = 10;  // over the HUD, under the screen fade
  obj.AddComponent<TimerHandler>(std::move(timerTemplate), bufferAmount);
  return obj;
}

}  // namespace cobbleton
