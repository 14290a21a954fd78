// BonusManager: the timed bonuses, the optional income boost and the advert-free flag.
//
// From time to time (real time) the bonus button offers one of the bonuses unlocked so far:
// ghost builders (temporary builders on the site) or the tap frenzy (stronger tap boosts).
// Taken plainly it gives the small version; with a finished advert the big one. The optional
// income boost doubles the income factor for 5 minutes after an advert. Every advert offer
// follows one convention (RunAdvertOffer): with adverts disabled the advert version is granted at
// once and no ad event is sent; otherwise a ready advert is shown and only "finished" grants the
// advert version and sends the ad event; otherwise nothing happens. An offer whose object is
// gone when the advert returns (the site cleared, a scene change) grants nothing.
//
// Building rewards make their claim prompt here (CreateRewardUI, RewardClaimUI), and their
// advert goes through WatchRewardAd.
//
// Save tags: "ExtraBoostData" ("type,progress", -1,0 with no boost) and "adsDisabled". Offers,
// running bonuses and ghost builders are not saved.
//
// BonusDisplay is the offer popup: the bonus's name and description, a plain and an advert
// button.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builders/builder_controller.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"
#include "ui/ui_popup.h"

namespace cobbleton {

class DigManager;
class RewardObject;
class RewardClaimUI;
class TimeBooster;
class Timer;
class BonusDisplay;

enum class BonusType : std::int32_t { GhostBuilders = 0, TapBooster = 1 };
inline constexpr int kBonusTypeCount = 2;
enum class OptionalBonusType : std::int32_t { GenerationMultiplier = 0 };
[[nodiscard]] const char* BonusTypeName(BonusType type);
[[nodiscard]] const char* OptionalBonusTypeName(OptionalBonusType type);

// The advert convention of every advert offer. `grant` runs with the advert version (at once
// with adverts disabled, after a finished advert otherwise) unless `owner` is gone by then; a
// finished advert also sends the ad event `placement`. False when nothing was started (no
// advert ready).
bool RunAdvertOffer(engine::Ref<engine::Object> owner, std::function<void()> grant, std::string placement);

class BonusManager : public engine::Component, public engine::SingleInstance<BonusManager>, public ISaveLoad {
 public:
  BonusManager() { WantsUpdate(); }

  static constexpr float kFirstOfferDelay = 20;   // real seconds after the manager is made
  static constexpr float kNextOfferDelay = 45;    // after a bonus ends
  static constexpr float kExtraBoostLength = 300;  // the income boost, real seconds

  // --- scene-set ---
  engine::Ref<engine::SceneObject> rewardUIParent;  // where reward prompts go (a canvas child)
  engine::Template rewardUITemplate;                // a RewardClaimUI
  engine::Ref<engine::Button> bonusButton;
  engine::Ref<engine::Image> bonusImage;
  std::array<std::string, kBonusTypeCount> bonusIcons{};  // sprite per BonusType
  engine::Ref<Timer> bonusTimer;
  engine::Ref<BonusDisplay> bonusDisplay;
  engine::Template ghostBuilderTemplate;  // a temporary BuilderController
  engine::Ref<TimeBooster> timeBoost;
  engine::Ref<DigManager> site;
  engine::Ref<engine::Button> extraBoostButton;
  engine::Ref<Timer> extraBoostTimer;
  std::vector<std::string> extraBoostIcons;

  // Raised when a bonus is taken (after its start), with whether an advert was watched.
  engine::Event<BonusType, bool> OnBonusClaimed;

  // --- offers ---
  // The bonus may be offered (a bonus unlocked twice is offered twice as often).
  void UnlockBonus(int toUnlockIndex);
  // Withdraws the current offer.
  void RemoveBonus();
  void ClaimBonus(BonusType toClaim, bool adWatched);
  void WatchBonusAd(BonusType bonus);
  void WatchRewardAd(RewardObject& reward);
  void ActivateExtraBoostWithAd(int toActivate);
  void ActivateExtraBoost(int toActivate);
  // A reward's prompt under rewardUIParent; nullptr without a template.
  RewardClaimUI* CreateRewardUI();
  // The bonus button's press: the popup for the offered bonus.
  void ShowOffer();
  // An offer now, whatever the schedule (development keys and look checks); nothing with no
  // bonus unlocked or an offer already up.
  void OfferNow();

  [[nodiscard]] bool AdsDisabled() const { return adsDisabled; }
  void SetAdsDisabled(bool value) { adsDisabled = value; }
  [[nodiscard]] bool ActiveBonus() const { return activeBonus; }
  [[nodiscard]] std::optional<BonusType> Offered() const { return offered; }
  [[nodiscard]] double NextSpawnTime() const { return nextSpawnTime; }
  [[nodiscard]] const std::vector<BonusType>& UnlockedBonuses() const { return unlockedBonuses; }
  [[nodiscard]] std::optional<OptionalBonusType> ExtraBoost() const { return extraBoost; }
  // Ghost builders still on the site.
  [[nodiscard]] int GhostCount() const;
  // Every ghost still on the site goes at once (the site cleared for the next building).
  void DismissGhosts();

  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void MakeOffer();
  void MakePrompt(RewardObject& reward);
  void EndExtraBoost();
  void HireGhosts(int count, engine::ActionList& end);
  [[nodiscard]] double Now() const;

  bool activeBonus = false;
  bool adsDisabled = false;
  double nextSpawnTime = 0;
  std::vector<BonusType> unlockedBonuses;
  std::optional<BonusType> offered;
  std::optional<OptionalBonusType> extraBoost;
  std::vector<engine::Ref<BuilderController>> ghosts;
  bool listening = false;
};

class BonusDisplay : public UIPopup {
 public:
  engine::Ref<engine::Label> nameLabel, descriptionLabel, noAdButtonText, adButtonText;
  engine::Ref<engine::Button> noAdButton, adButton;
  BonusDisplay() { WantsUpdate(); }

  // Fills the popup for `type`: its texts and what its buttons do.
  void UpdateDisplay(BonusType type);

 protected:
  void Update() override;
};

// The texts of the offer popup.
struct BonusTexts {
  const char* name;
  const char* description;
  const char* plain;
  const char* advert;
  const char* advertFree;  // the advert button when adverts are disabled
};
[[nodiscard]] const BonusTexts& TextsOf(BonusType type);

}  // namespace cobbleton
