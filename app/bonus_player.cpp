/*
 * Takes bonus offers, building rewards, frenzy taps and flying rewards, and counts what came of
 * them. The clicks and the counting are separate: Tick presses buttons, while the tallies grow in
 * event callbacks when the game reports a claim, a catch or a finished advert. Listen runs first
 * in each Tick because the managers and the spawner may not exist when this object is built.
 */
#include "app/bonus_player.h"

#include "app/autoplayer.h"
#include "bonus/bonus_break.h"
#include "bonus/bonus_manager.h"
#include "bonus/flying_rewards.h"
#include "bonus/reward_claim_ui.h"
#include "economy/time_booster.h"
#include "engine/scene/scene.h"
#include "services/ad_manager.h"
#include "site/block_lookup.h"
#include "site/reward_object.h"

namespace app {

using cobbleton::RewardObject;

BonusPlayer::BonusPlayer(engine::Runtime& runtime) : runtime_(runtime) {
  rewardToken_ = RewardObject::OnRewardClaimed.Add([this](const RewardObject& r, bool) {
    ++rewardsClaimed_[cobbleton::RewardTypeName(r.Type)];
    if (r.Type == cobbleton::RewardType::Bomb) ++bombs_;
  });
  flyingToken_ = cobbleton::FlyingRewardBehaviour::OnCaught.Add([this](const cobbleton::FlyingRewardBehaviour&) { ++flying_; });
  // The prompt is only queued here; ClaimRewards clicks it in a later step of Tick.
  promptToken_ = RewardObject::OnPromptWanted.Add([this](RewardObject& r) { waiting_.emplace_back(&r); });
}

// The callbacks capture this object and the events are static, so they must be removed before it
// goes.
BonusPlayer::~BonusPlayer() {
  RewardObject::OnRewardClaimed.Remove(rewardToken_);
  cobbleton::FlyingRewardBehaviour::OnCaught.Remove(flyingToken_);
  RewardObject::OnPromptWanted.Remove(promptToken_);
}

void BonusPlayer::Listen() {
  cobbleton::BonusManager* bonuses = cobbleton::BonusManager::Instance();
  // Subscribes once per manager: the kept ref stops a second subscription, which would count each
  // bonus twice, and a new manager instance gets its own.
  if (bonuses && bonuses != bonuses_.Get()) {
    bonuses_ = engine::Ref<cobbleton::BonusManager>(bonuses);
    bonuses->OnBonusClaimed.Add([this](cobbleton::BonusType, bool) { ++bonusesTaken_; });
  }
  cobbleton::AdManager* ads = cobbleton::AdManager::Instance();
  if (ads && ads != ads_.Get()) {
    ads_ = engine::Ref<cobbleton::AdManager>(ads);
    ads->OnAdvertResult.Add([this](cobbleton::ShowResult r) {
      if (r == cobbleton::ShowResult::Finished) ++adverts_;
    });
  }
  if (!spawner_) {
    const auto found = runtime_.GetScene().FindAllObjectsOfType<cobbleton::FlyingRewardSpawner>();
    if (!found.empty()) spawner_ = engine::Ref<cobbleton::FlyingRewardSpawner>(found.front());
  }
}

void BonusPlayer::Tick() {
  Listen();
  TapInFrenzy();
  CatchFlying();
  // One advert at a time: while the bonus break is up, the player watches it.
  const cobbleton::BonusBreak* service = cobbleton::BonusBreak::Instance();
  const cobbleton::AdManager* ads = ads_.Get();
  // Frenzy taps and catches above go on during an advert; only the steps that could start another
  // one are held back.
  if ((service && service->Showing()) || (ads && ads->Waiting())) return;
  TakeBonus();
  ClaimRewards();
}

void BonusPlayer::TakeBonus() {
  cobbleton::BonusManager* bonuses = bonuses_.Get();
  if (!bonuses) return;
  // The popup once open, else the button that opens it.
  if (const cobbleton::BonusDisplay* popup = bonuses->bonusDisplay.Get(); popup && popup->Owner().ActiveInHierarchy()) {
    engine::Button* ad = popup->adButton.Get();
    if (Offered(ad)) ad->Click();
    // While the popup is open nothing behind it is pressed, even if its advert button is not on
    // offer yet.
    return;
  }
  engine::Button* offer = bonuses->bonusButton.Get();
  if (Offered(offer)) {
    offer->Click();
    return;
  }
  engine::Button* boost = bonuses->extraBoostButton.Get();
  if (Offered(boost)) boost->Click();
}

void BonusPlayer::ClaimRewards() {
  // Rewards that are gone or already claimed are dropped first, so the loop below can use each ref
  // without testing it.
  std::erase_if(waiting_, [](const engine::Ref<RewardObject>& r) { return !r || r->Claimed(); });
  for (const auto& ref : waiting_) {
    const engine::SceneObject* prompt = ref->Display();
    const auto* ui = prompt ? prompt->GetComponent<cobbleton::RewardClaimUI>() : nullptr;
    engine::Button* ad = ui ? ui->adButton.Get() : nullptr;
    // Stops at the first accepted click, leaving the other rewards queued for later frames.
    if (Offered(ad) && ad->Click()) return;
  }
}

void BonusPlayer::TapInFrenzy() {
  cobbleton::TimeBooster* booster = cobbleton::TimeBooster::Instance();
  // A frenzy makes taps worth more than the usual double speed; only then is tapping worth it.
  if (!booster || booster->BoostedScale() <= 2) return;
  const double now = runtime_.time.unscaledTime;
  // The starting value of -1 lets the first tap through at once. After a tap at 10.0 s the next
  // comes at 10.25 s or later, about four a second at most.
  if (lastTap_ >= 0 && now - lastTap_ < kTapInterval) return;
  lastTap_ = now;
  booster->SpeedBoost();
}

void BonusPlayer::CatchFlying() {
  cobbleton::FlyingRewardSpawner* spawner = spawner_.Get();
  if (!spawner) return;
  for (cobbleton::FlyingRewardBehaviour* f : spawner->Flying())
    if (f->Elapsed() >= kReaction) f->Tap();
}

}  // namespace app
