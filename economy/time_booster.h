// TimeBooster: the one owner of the game's time scale. A tap on the site speeds game time up
// for one second of real time (SpeedBoost: boostedScale x baseScale, then back to baseScale);
// banked premium seconds double the base speed while they last, draining in real time. The
// development keys (K faster, R normal) and the held S key go through it too.
//
// Whoever sets the scale goes through SetTimeScale, which raises OnTimeScaleUpdated with the new
// scale; the builders listen and put on or take off their boost look.
//
// The tap hint (`prompt`) shows after a while without a tap boost: first after
// initialPromptShowTime seconds, again after twice that once a tap answered it, never after the
// second answer in this run.
//
// Save tag: "speedBoostTime" (float), the premium seconds left.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"

namespace cobbleton {

class TimeBooster : public engine::Component, public engine::SingleInstance<TimeBooster>, public ISaveLoad {
 public:
  TimeBooster() { WantsUpdate(); }

  // The new game speed, raised whenever the time scale is set.
  static inline engine::Event<float> OnTimeScaleUpdated;

  // --- scene-set ---
  engine::Ref<engine::SceneObject> prompt;                // the hint that invites a tap
  engine::Ref<engine::Label> premiumBoostTimeLabel;       // "Boost Remaining = 1:15"
  engine::Ref<engine::SceneObject> premiumBoostTimer;     // shown while premium time is left
  float initialPromptShowTime = 5;

  // A tap on the site: the boosted speed for one second of real time.
  void SpeedBoost();
  // Banks premium seconds; a positive balance doubles the base speed (it takes effect when the
  // next tap boost ends, so callers then call SpeedBoost).
  void AddPremiumBoostTime(float amount);
  void SetBoostedScale(float scale) { boostedScale = scale; }
  // Sets the engine's game time scale and raises OnTimeScaleUpdated.
  void SetTimeScale(float newScale);
  // The development keys: one step faster, and back to the normal speed.
  void DevelopmentFaster();
  void DevelopmentNormal();
  // The site tells it whether the building stands complete (no hint then).
  void SetBuildingCompleted(bool value) { buildingCompleted = value; }

  [[nodiscard]] float BoostedScale() const { return boostedScale; }
  [[nodiscard]] float BaseScale() const { return baseScale; }
  [[nodiscard]] float PremiumBoostTime() const { return premiumBoostTime; }
  [[nodiscard]] bool Boosted() const { return boosted; }
  [[nodiscard]] int PromptShowCount() const { return promptShowCount; }

  // m:ss of a length of time, rounded to whole seconds: 75.4 -> 1:15, 3600 -> 60:00.
  [[nodiscard]] static std::string MinutesSeconds(float seconds);

  void Save(SaveDataWrapper saveData) override;
  // A malformed "speedBoostTime" (not a finite number of at least 0) is logged and counts as 0.
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void UpdatePremium(float dt);
  void ShowPremium(const char* prefix);

  float boostTime = 0;
  float premiumBoostTime = 0;
  bool boosted = false;
  float promptShowTime = 5;
  int promptShowCount = 1;
  float boostedScale = 2;
  float baseScale = 1;
  bool buildingCompleted = false;
};

}  // namespace cobbleton
