// The simulator's player for the bonuses, as a sensible player would: it takes every bonus offer
// with its advert, claims every building reward with its advert (the desktop's stand-in plays
// each advert to "finished"), takes the income boost whenever it is offered, taps the site a few
// times a second while a tap frenzy runs (none otherwise) and catches flying rewards a moment
// after they appear. It counts what it got for the summary.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace cobbleton {
class AdManager;
class BonusManager;
class FlyingRewardSpawner;
class RewardObject;
}  // namespace cobbleton

namespace app {

class BonusPlayer {
 public:
  static constexpr double kTapInterval = 0.25;   // real seconds between taps in a frenzy
  static constexpr float kReaction = 1.0f;       // real seconds before a flying reward is caught

  explicit BonusPlayer(engine::Runtime& runtime);
  ~BonusPlayer();
  BonusPlayer(const BonusPlayer&) = delete;
  BonusPlayer& operator=(const BonusPlayer&) = delete;

  // Looks once per frame.
  void Tick();

  [[nodiscard]] int BonusesTaken() const { return bonusesTaken_; }
  // Rewards claimed, by reward type name.
  [[nodiscard]] const std::map<std::string, int>& RewardsClaimed() const { return rewardsClaimed_; }
  [[nodiscard]] int Bombs() const { return bombs_; }
  [[nodiscard]] int FlyingRewards() const { return flying_; }
  [[nodiscard]] int AdvertsWatched() const { return adverts_; }

 private:
  void Listen();
  void TakeBonus();
  void ClaimRewards();
  void TapInFrenzy();
  void CatchFlying();

  engine::Runtime& runtime_;
  engine::Ref<cobbleton::BonusManager> bonuses_;
  engine::Ref<cobbleton::AdManager> ads_;
  engine::Ref<cobbleton::FlyingRewardSpawner> spawner_;
  std::vector<engine::Ref<cobbleton::RewardObject>> waiting_;  // rewards with a prompt up
  engine::EventToken rewardToken_{}, flyingToken_{}, promptToken_{};
  double lastTap_ = -1;
  int bonusesTaken_ = 0, bombs_ = 0, flying_ = 0, adverts_ = 0;
  std::map<std::string, int> rewardsClaimed_;
};

}  // namespace app
