/*
 * Takes each timed bonus from offer to end. Update raises an offer when its time comes, the bonus
 * button opens BonusDisplay, and the popup's buttons lead to ClaimBonus, either directly or
 * through RunAdvertOffer. ClaimBonus starts the effect and hands bonusTimer a list of end actions
 * that undo it and schedule the next offer; activeBonus stays true throughout and holds back
 * further offers. The income boost runs beside this with its own timer and state, and is the only
 * running effect that is saved. Stored callbacks hold Refs, since they can outlive the objects
 * they act on.
 */
#include "bonus/bonus_manager.h"

#include <cmath>
#include <sstream>

#include "bonus/reward_claim_ui.h"
#include "economy/resource_manager.h"
#include "economy/time_booster.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "frame/timer.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "site/block_lookup.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"
#include "ui/audio_manager.h"
#include "ui/effects/face_camera.h"

namespace cobbleton {

// These names are also the spellings bonuses.json must use and part of the advert placement, so
// renaming one changes both.
const char* BonusTypeName(BonusType type) {
  return type == BonusType::TapBooster ? "TapBooster" : "GhostBuilders";
}
const char* OptionalBonusTypeName(OptionalBonusType) { return "GenerationMultiplier"; }

// The figures in these texts are written by hand and must follow ClaimBonus: scale 3 for 20
// seconds or 5 for 30, and 2 ghosts for 20 seconds or 8 for 45. The statics live as long as the
// program, so the returned reference stays valid.
const BonusTexts& TextsOf(BonusType type) {
  static const BonusTexts tap{"Tap Frenzy", "Increase the power of your tapping to make the builders work even faster",
                              "Taps make builders x3 faster for 20 seconds",
                              "WATCH AD to make builders x5 faster for 30 seconds",
                              "Taps make builders x5 faster for 30 seconds"};
  static const BonusTexts ghosts{"Ghost Builders",
                                 "Temporarily employ a company of ghost builders to help out on the site",
                                 "Hire 2 ghost builders for 20 seconds", "WATCH AD to hire 8 ghost builders for 45 seconds",
                                 "Hire 8 ghost builders for 45 seconds"};
  return type == BonusType::TapBooster ? tap : ghosts;
}

// True means the grant ran or an advert was requested, not that the player got anything: a skipped
// advert still returned true earlier.
bool RunAdvertOffer(engine::Ref<engine::Object> owner, std::function<void()> grant, std::string placement) {
  const BonusManager* bonuses = BonusManager::Instance();
  // With adverts disabled the grant runs inside this call, so a caller must be ready for its
  // effects before the function returns.
  if (bonuses && bonuses->AdsDisabled()) {
    grant();
    return true;
  }
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->AdReady()) return false;
  // The callback owns the grant and the placement, because the result can arrive after this call
  // has ended.
  ads->ShowRewardedVideo([owner, grant = std::move(grant), placement = std::move(placement)](ShowResult result) {
    // Skipped or failed: nothing, and the offer stays as it was.
    if (result != ShowResult::Finished) return;
    // The offer went with its object (the site cleared, another scene): nothing to grant.
    if (!owner) return;
    // The grant comes before the ad event, and both come after the owner check, so an offer that
    // has gone sends no event either.
    grant();
    Analytics::AdRewardReceived(placement);
  });
  return true;
}

// === the manager ==============================================================================

double BonusManager::Now() const { return GetTime().unscaledTime; }

void BonusManager::Awake() {
  // If registration is refused, nothing below runs: no subscription and no button listeners, so
  // this object does not answer prompts or presses.
  if (!RegisterInstance(this)) return;
  nextSpawnTime = Now() + kFirstOfferDelay;
  if (engine::Button* b = bonusButton.Get()) b->Owner().SetActive(false);
  if (Timer* t = bonusTimer.Get()) t->Owner().SetActive(false);
  if (BonusDisplay* d = bonusDisplay.Get()) d->Owner().SetActive(false);
  if (Timer* t = extraBoostTimer.Get()) t->Owner().SetActive(false);
  Subscribe(RewardObject::OnPromptWanted, [this](RewardObject& reward) { MakePrompt(reward); });
  if (engine::Button* b = bonusButton.Get()) {
    const engine::Ref<BonusManager> self(this);
    b->onClick.AddListener([self] {
      if (BonusManager* m = self.Get()) m->ShowOffer();
    });
  }
  if (engine::Button* b = extraBoostButton.Get()) {
    const engine::Ref<BonusManager> self(this);
    b->onClick.AddListener([self] {
      if (BonusManager* m = self.Get()) m->ActivateExtraBoostWithAd(static_cast<int>(OptionalBonusType::GenerationMultiplier));
    });
  }
}

void BonusManager::Start() {
  DigManager* s = site.Get();
  // The flag keeps the site's listeners from being added twice should Start run again. Without a
  // site it stays false.
  if (!s || listening) return;
  listening = true;
  const engine::Ref<BonusManager> self(this);
  // A finished building ends the running bonus at once.
  s->OnComplete.AddListener([self] {
    if (BonusManager* m = self.Get())
      if (Timer* t = m->bonusTimer.Get()) t->ForceStop();
  });
  // Ghosts kept cheering on a finished building leave with it.
  s->OnReset.AddListener([self] {
    if (BonusManager* m = self.Get()) m->DismissGhosts();
  });
}

void BonusManager::DismissGhosts() {
  // Ghosts are destroyed outright here, while a bonus that runs out uses Despawn. Those already
  // marked for destruction are passed over. The end action made in HireGhosts has its own list and
  // applies the same test, so it skips the ghosts removed here.
  for (const auto& ref : ghosts)
    if (BuilderController* g = ref.Get(); g && !g->Owner().DestroyPending()) GetScene().Destroy(g->Owner());
  ghosts.clear();
}

void BonusManager::Update() {
  if (engine::Button* b = extraBoostButton.Get()) {
    const AdManager* ads = AdManager::Instance();
    // Worked out every frame, since an advert can become ready at any time. With adverts disabled
    // none is needed.
    b->interactable = adsDisabled || (ads && ads->AdReady());
  }
  const DigManager* s = site.Get();
  const bool completed = s && s->Completed();
  // nextSpawnTime is not moved while a condition fails, so an overdue offer appears in the first
  // frame in which all of them hold, such as after a finished building is cleared. The check for
  // unlocked bonuses also keeps MakeOffer from picking out of an empty list.
  if (!activeBonus && Now() > nextSpawnTime && !completed && !unlockedBonuses.empty()) MakeOffer();
}

void BonusManager::UnlockBonus(int toUnlockIndex) {
  if (toUnlockIndex < 0 || toUnlockIndex >= kBonusTypeCount) {
    engine::Log::Warning("Bonus " + std::to_string(toUnlockIndex) + " does not exist; nothing unlocked.");
    return;
  }
  // Duplicates are kept on purpose: each entry is one chance in MakeOffer's draw.
  unlockedBonuses.push_back(static_cast<BonusType>(toUnlockIndex));
}

void BonusManager::MakeOffer() {
  // Set when the offer appears rather than when it is claimed, so Update does not make another
  // while this one waits.
  activeBonus = true;
  // The upper bound is taken as exclusive. With ghosts unlocked twice and the tap frenzy once,
  // pick is 0, 1 or 2, and two of the three give ghosts.
  const int pick = GetRandom().Range(0, static_cast<int>(unlockedBonuses.size()));
  offered = unlockedBonuses[static_cast<std::size_t>(pick)];
  if (engine::Image* image = bonusImage.Get()) image->sprite = bonusIcons[static_cast<std::size_t>(*offered)];
  if (engine::Button* b = bonusButton.Get()) b->Owner().SetActive(true);
}

void BonusManager::OfferNow() {
  if (!activeBonus && !unlockedBonuses.empty()) MakeOffer();
}

void BonusManager::ShowOffer() {
  BonusDisplay* display = bonusDisplay.Get();
  if (!display || !offered) return;
  // The popup is filled before it is shown, so it does not open with the texts and buttons of an
  // earlier offer.
  display->UpdateDisplay(*offered);
  display->Show();
}

void BonusManager::RemoveBonus() {
  activeBonus = false;
  offered.reset();
  if (engine::Button* b = bonusButton.Get()) b->Owner().SetActive(false);
}

void BonusManager::ClaimBonus(BonusType toClaim, bool adWatched) {
  engine::ActionList end;
  const engine::Ref<BonusManager> self(this);
  // Common to both bonuses. The wait is counted from the end of the bonus, not from the claim: one
  // that ends at second 130 allows the next offer just after 175.
  end.AddListener([self] {
    if (BonusManager* m = self.Get()) {
      m->activeBonus = false;
      m->nextSpawnTime = m->Now() + kNextOfferDelay;
      if (Timer* t = m->bonusTimer.Get()) t->Owner().SetActive(false);
    }
  });
  float duration = 0;
  const char* sound = nullptr;
  if (toClaim == BonusType::TapBooster) {
    if (TimeBooster* booster = timeBoost.Get()) booster->SetBoostedScale(adWatched ? 5.0f : 3.0f);
    // The end action sets the scale to 2 rather than restoring what was there before, so 2 has to
    // stay the ordinary boosted scale.
    end.AddListener([self] {
      if (BonusManager* m = self.Get())
        if (TimeBooster* booster = m->timeBoost.Get()) booster->SetBoostedScale(2);
    });
    sound = "TapBoost";
    duration = adWatched ? 30.0f : 20.0f;
  } else {
    // HireGhosts adds its own action to the same list, so it has to run before the list is given
    // to StartTimer.
    HireGhosts(adWatched ? 8 : 2, end);
    sound = "Horn";
    duration = adWatched ? 45.0f : 20.0f;
  }
  if (AudioManager* audio = AudioManager::Instance()) {
    // Played at the camera's position, or at the origin when the scene has no main camera.
    const engine::Camera* camera = MainCamera(GetScene());
    const engine::Vec3 at = camera ? camera->Owner().WorldPosition() : engine::Vec3{};
    audio->Play(sound, at, 0.5f);
  }
  // Only the offer is cleared. activeBonus stays true until the end actions run, so ShowOffer does
  // nothing meanwhile and Update makes no new offer.
  offered.reset();
  if (Timer* t = bonusTimer.Get()) {
    // Awake switched the timer's object off, and the end action does so again after each bonus, so
    // it is switched on before starting.
    t->Owner().SetActive(true);
    t->StartTimer(duration, bonusIcons[static_cast<std::size_t>(toClaim)], end);
  }
  if (engine::Button* b = bonusButton.Get()) b->Owner().SetActive(false);
  if (BonusDisplay* d = bonusDisplay.Get(); d && d->Owner().ActiveSelf()) d->Hide();
  // Raised last, so listeners find the bonus started, no offer pending and ActiveBonus() true.
  OnBonusClaimed.Raise(toClaim, adWatched);
}

void BonusManager::HireGhosts(int count, engine::ActionList& end) {
  DigManager* s = site.Get();
  if (!s || !ghostBuilderTemplate) return;
  // Each ghost goes into two lists: `hired` is for this bonus's end action, and the member
  // `ghosts` is for GhostCount and DismissGhosts.
  std::vector<engine::Ref<BuilderController>> hired;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& o = GetScene().Instantiate(ghostBuilderTemplate, &s->Owner());
    if (auto* ghost = o.GetComponent<BuilderController>()) {
      ghost->SetUp();
      hired.emplace_back(ghost);
      ghosts.emplace_back(ghost);
    }
  }
  const engine::Ref<DigManager> siteRef(s);
  // The list of hired ghosts is captured by value because the action runs long after this function
  // returns. If the site itself is gone, the check below does not hold and the remaining ghosts
  // are sent away.
  end.AddListener([hired, siteRef] {
    // A finished building keeps its ghosts cheering; the next clearing takes them away.
    if (const DigManager* d = siteRef.Get(); d && d->Completed()) return;
    for (const auto& ref : hired)
      if (BuilderController* g = ref.Get(); g && !g->Owner().DestroyPending()) g->Despawn();
  });
}

int BonusManager::GhostCount() const {
  // Counted afresh each time: entries of ghosts that have despawned stay in the list until
  // DismissGhosts clears it, so its size would be too high.
  int n = 0;
  for (const auto& ref : ghosts)
    if (const BuilderController* g = ref.Get(); g && !g->Owner().DestroyPending()) ++n;
  return n;
}

void BonusManager::WatchBonusAd(BonusType bonus) {
  // The bonus is captured by value, so the player gets the one on the popup when the button was
  // pressed. The placement reads, for instance, "bonus_TapBooster".
  const engine::Ref<BonusManager> self(this);
  RunAdvertOffer(
      engine::Ref<engine::Object>(this),
      [self, bonus] {
        if (BonusManager* m = self.Get()) m->ClaimBonus(bonus, true);
      },
      std::string("bonus_") + BonusTypeName(bonus));
}

void BonusManager::WatchRewardAd(RewardObject& reward) {
  // The reward, not the manager, is the owner here: if it is destroyed while the advert plays,
  // nothing is claimed and no ad event is sent.
  const engine::Ref<RewardObject> target(&reward);
  RunAdvertOffer(
      engine::Ref<engine::Object>(&reward),
      [target] {
        if (RewardObject* r = target.Get()) r->ClaimReward(true);
      },
      std::string("reward_") + RewardTypeName(reward.Type));
}

void BonusManager::ActivateExtraBoostWithAd(int toActivate) {
  if (extraBoost) return;  // one at a time: its button is hidden while it runs
  const engine::Ref<BonusManager> self(this);
  RunAdvertOffer(
      engine::Ref<engine::Object>(this),
      [self, toActivate] {
        BonusManager* m = self.Get();
        if (!m) return;
        m->ActivateExtraBoost(toActivate);
        // The sound belongs to the advert path and not to ActivateExtraBoost, so a boost restored
        // by Load starts silently.
        if (AudioManager* audio = AudioManager::Instance()) audio->Play("CashBonus");
      },
      std::string("boost_") + OptionalBonusTypeName(static_cast<OptionalBonusType>(toActivate)));
}

void BonusManager::ActivateExtraBoost(int toActivate) {
  // GenerationMultiplier is the only kind, so any value but 0 is refused before state changes.
  // Load relies on extraBoost staying empty in that case.
  if (toActivate != static_cast<int>(OptionalBonusType::GenerationMultiplier)) {
    engine::Log::Warning("Optional boost " + std::to_string(toActivate) + " does not exist.");
    return;
  }
  extraBoost = OptionalBonusType::GenerationMultiplier;
  // The change is additive and EndExtraBoost takes the same 1 away, so every activation must be
  // matched by one end or the income factor drifts.
  if (auto* resources = ResourceManager::Instance()) resources->ModifyTemporaryGenerationMultiplier(+1);
  if (engine::Button* b = extraBoostButton.Get()) b->Owner().SetActive(false);
  if (Timer* t = extraBoostTimer.Get()) {
    t->Owner().SetActive(true);
    engine::ActionList end;
    const engine::Ref<BonusManager> self(this);
    end.AddListener([self] {
      if (BonusManager* m = self.Get()) m->EndExtraBoost();
    });
    // Without icons the timer gets an empty sprite name, which avoids reading the front of an
    // empty list.
    t->StartTimer(kExtraBoostLength, extraBoostIcons.empty() ? std::string() : extraBoostIcons.front(), end);
  }
}

void BonusManager::EndExtraBoost() {
  // Undoes ActivateExtraBoost step by step: the factor, the button, the timer and last the state,
  // after which the boost can be started again and Save writes no boost.
  if (auto* resources = ResourceManager::Instance()) resources->ModifyTemporaryGenerationMultiplier(-1);
  if (engine::Button* b = extraBoostButton.Get()) b->Owner().SetActive(true);
  if (Timer* t = extraBoostTimer.Get()) t->Owner().SetActive(false);
  extraBoost.reset();
}

void BonusManager::MakePrompt(RewardObject& reward) {
  RewardClaimUI* ui = CreateRewardUI();
  if (!ui) return;
  // The button texts depend on whether adverts are disabled at the moment the prompt is made.
  const RewardPromptLabels labels = reward.PromptLabels(adsDisabled);
  ui->Initialise(RewardObject::kClaimTime, reward.description, labels.adText, labels.noAdText, reward, reward.Owner());
  // The reward is told which object is its prompt; when no prompt could be made it is told
  // nothing.
  reward.SetDisplay(ui->Owner());
}

RewardClaimUI* BonusManager::CreateRewardUI() {
  engine::SceneObject* parent = rewardUIParent.Get();
  // The result is also null when there is no parent, or when the template's object carries no
  // RewardClaimUI.
  if (!parent || !rewardUITemplate) return nullptr;
  return GetScene().Instantiate(rewardUITemplate, parent).GetComponent<RewardClaimUI>();
}

// === save participation =======================================================================

void BonusManager::Save(SaveDataWrapper saveData) {
  const Timer* t = extraBoostTimer.Get();
  // The type -1 marks no boost. Type 0 is a real boost, so it cannot stand for none.
  const int type = extraBoost ? static_cast<int>(*extraBoost) : -1;
  const float progress = extraBoost && t ? t->GetProgress() : 0.0f;
  saveData.Add("ExtraBoostData", std::to_string(type) + "," + engine::FormatFloat(progress));
  saveData.Add("adsDisabled", adsDisabled);
}

namespace {

// A lenient number: what does not read as one counts as `fallback`.
double Lenient(const std::string& text, double fallback) {
  // Reads the number at the start and ignores what follows: "12abc" gives 12, while "abc" gives
  // the fallback. The classic locale keeps the decimal point a dot whatever the system's settings.
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0;
  if (!(in >> v) || !std::isfinite(v)) return fallback;
  return v;
}

}  // namespace

void BonusManager::Load(LoadDataWrapper loadedData) {
  const std::string data = loadedData.TryLoadData<std::string>("ExtraBoostData").value_or("-1,0");
  // Without a comma the whole text is read as the type and progress counts as 0, so no boost
  // starts.
  const auto comma = data.find(',');
  const double type = Lenient(data.substr(0, comma), -1);
  const double progress = comma == std::string::npos ? 0 : Lenient(data.substr(comma + 1), 0);
  // "0,0.4" starts the boost and moves its timer to 0.4; "-1,0" starts nothing, and neither does a
  // boost saved with no progress.
  if (type >= 0 && progress > 0) {
    ActivateExtraBoost(static_cast<int>(type));
    // Must follow ActivateExtraBoost, whose StartTimer call begins a fresh run. A type that was
    // refused, such as 1, leaves extraBoost empty and the timer alone.
    if (Timer* t = extraBoostTimer.Get(); t && extraBoost) t->SetProgress(static_cast<float>(progress));
  }
  // A save without this tag leaves the flag as it is.
  if (auto saved = loadedData.TryLoadData<bool>("adsDisabled")) adsDisabled = *saved;
}

// === the popup ================================================================================

void BonusDisplay::UpdateDisplay(BonusType type) {
  const BonusTexts& texts = TextsOf(type);
  const bool free = BonusManager::Instance() && BonusManager::Instance()->AdsDisabled();
  if (engine::Label* l = nameLabel.Get()) l->text = texts.name;
  if (engine::Label* l = descriptionLabel.Get()) l->text = texts.description;
  if (engine::Label* l = noAdButtonText.Get()) l->text = texts.plain;
  if (engine::Label* l = adButtonText.Get()) l->text = free ? texts.advertFree : texts.advert;
  if (engine::Button* b = noAdButton.Get()) {
    // The same popup serves every offer, so the listeners of the previous one go first; otherwise
    // a single press would claim the earlier bonus as well.
    b->onClick.RemoveCodeListeners();
    b->onClick.AddListener([type] {
      if (BonusManager* m = BonusManager::Instance()) m->ClaimBonus(type, false);
    });
    // With adverts disabled the big version costs nothing, so the plain button is hidden and the
    // advert button shows its text without the call to watch.
    b->Owner().SetActive(!free);
  }
  if (engine::Button* b = adButton.Get()) {
    b->onClick.RemoveCodeListeners();
    b->onClick.AddListener([type] {
      if (BonusManager* m = BonusManager::Instance()) m->WatchBonusAd(type);
    });
  }
}

void BonusDisplay::Update() {
  engine::Button* b = adButton.Get();
  if (!b) return;
  const AdManager* ads = AdManager::Instance();
  const BonusManager* m = BonusManager::Instance();
  // Mirrors the conditions in RunAdvertOffer, so the button can be pressed only when a press would
  // lead to something. It is checked each frame because readiness can change while the popup is
  // open.
  b->interactable = (m && m->AdsDisabled()) || (ads && ads->AdReady());
}

}  // namespace cobbleton
