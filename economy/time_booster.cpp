/*
 * Runs two countdowns on unscaled time, the one-second tap boost and the premium balance, and
 * turns them into the engine's time scale. SpeedBoost starts the first, AddPremiumBoostTime feeds
 * the second, and Update drains both. Premium time changes the speed only through baseScale, which
 * reaches the engine when a tap boost starts or ends.
 */
#include "economy/time_booster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

void TimeBooster::Awake() { RegisterInstance(this); }

void TimeBooster::Start() { promptShowTime = initialPromptShowTime; }

void TimeBooster::SetTimeScale(float newScale) {
  GetRuntime().time.timeScale = newScale;
  OnTimeScaleUpdated.Raise(newScale);
}

void TimeBooster::DevelopmentFaster() { SetTimeScale(GetTime().timeScale + 1); }
void TimeBooster::DevelopmentNormal() { SetTimeScale(1); }

void TimeBooster::SpeedBoost() {
  SetTimeScale(boostedScale * baseScale);
  // boostTime keeps falling below zero after a boost, so -boostTime is the wait since it ended.
  // With the 5 second default the first answer makes the next wait 10 and the count 2; the second
  // makes them 20 and 3, past Update's limit.
  if (boostTime < -promptShowTime) {
    // The hint was showing and this tap answered it: it comes back later, twice at most.
    promptShowTime = std::min(2 * initialPromptShowTime * static_cast<float>(promptShowCount), 60.0f);
    promptShowCount += 1;
  }
  boosted = true;
  boostTime = 1;
  if (engine::SceneObject* p = prompt.Get()) p->SetActive(false);
}

void TimeBooster::Update() {
  const float dt = GetTime().unscaledDeltaTime;
  boostTime -= dt;
  if (engine::SceneObject* p = prompt.Get()) {
    const bool show = boostTime < -promptShowTime && !buildingCompleted && promptShowCount <= 2;
    if (p->ActiveSelf() != show) p->SetActive(show);
  }
  // The flag makes the return to baseScale happen once per boost; without it DevelopmentFaster
  // would be undone on the next frame.
  if (boostTime <= 0 && boosted) {
    SetTimeScale(baseScale);
    boosted = false;
  }
  UpdatePremium(dt);
  if (GetInput().GetKey(engine::Key::S)) SpeedBoost();
}

void TimeBooster::UpdatePremium(float dt) {
  if (premiumBoostTime > 0) {
    premiumBoostTime -= dt;
    ShowPremium("Boost Remaining = ");
    return;
  }
  premiumBoostTime = 0;
  baseScale = 1;
  if (engine::Label* label = premiumBoostTimeLabel.Get()) label->text = "Boost Remaining = 0:00";
  if (engine::SceneObject* panel = premiumBoostTimer.Get(); panel && panel->ActiveSelf()) panel->SetActive(false);
}

void TimeBooster::ShowPremium(const char* prefix) {
  if (engine::Label* label = premiumBoostTimeLabel.Get()) label->text = prefix + MinutesSeconds(premiumBoostTime);
  if (engine::SceneObject* panel = premiumBoostTimer.Get(); panel && !panel->ActiveSelf()) panel->SetActive(true);
}

void TimeBooster::AddPremiumBoostTime(float amount) {
  premiumBoostTime += amount;
  ShowPremium("Current Boost Time = ");
  if (premiumBoostTime > 0) baseScale = 2;
}

std::string TimeBooster::MinutesSeconds(float seconds) {
  // Rounds before splitting, so 59.6 becomes 60 and reads 1:00, not 0:60.
  const long long total = std::llround(std::max(0.0f, seconds));
  const long long s = total % 60;
  return std::to_string(total / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

void TimeBooster::Save(SaveDataWrapper saveData) { saveData.Add("speedBoostTime", premiumBoostTime); }

void TimeBooster::Load(LoadDataWrapper loadedData) {
  float saved = loadedData.TryLoadData<float>("speedBoostTime").value_or(0.0f);
  // NaN compares false with everything, so the sign test alone would let it through.
  if (!std::isfinite(saved) || saved < 0) {
    engine::Log::Warning("Refused the saved \"speedBoostTime\": not a length of time; no premium boost is banked.");
    saved = 0;
  }
  AddPremiumBoostTime(saved);
  // Banking only raised baseScale; with the default boostedScale of 2, this boost runs at 4 for
  // one second and then settles at 2.
  if (premiumBoostTime > 0) SpeedBoost();
}

}  // namespace cobbleton
