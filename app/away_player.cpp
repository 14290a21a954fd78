/*
 * Collects what waits for a returning player: offline gold and the daily reward. Both methods look
 * their buttons up by name, click those on offer, and judge the result by comparing the game's
 * state before and after. Autoplayer tries them in turn and ends its frame's presses when one
 * returns true.
 */
#include "app/away_player.h"

#include "app/autoplayer.h"
#include "economy/daily_reward_manager.h"
#include "economy/resource_manager.h"
#include "engine/scene/scene.h"
#include "scene/away_interface.h"

namespace app {

namespace {

double Gold() {
  const auto* resources = cobbleton::ResourceManager::Instance();
  return resources ? resources->GetAmount(cobbleton::Resource::Gold) : 0;
}

}  // namespace

engine::Button* AwayPlayer::Find(engine::Ref<engine::Button>& kept, const char* name) {
  return FindButton(runtime_, kept, name);
}

bool AwayPlayer::TakeOfflineGold() {
  engine::Button* plain = Find(plainButton_, cobbleton::away_ui::kNoAdButton);
  engine::Button* doubling = Find(adButton_, cobbleton::away_ui::kAdButton);
  // With adverts on offer the plain button is the one that pays without one.
  engine::Button* press = Offered(plain) ? plain : doubling;
  if (!Offered(press)) return false;
  // The gain is measured, not assumed: 500 gold before the click and 650 after adds 150.
  const double before = Gold();
  if (!press->Click()) return false;
  offlineGold_ += Gold() - before;
  return true;
}

bool AwayPlayer::ClaimDailyReward() {
  const auto* daily = cobbleton::DailyRewardManager::Instance();
  engine::Button* open = Find(dailyButton_, cobbleton::away_ui::kDailyButton);
  if (!daily || !Offered(open) || !open->Click()) return false;
  // Read before the claim is clicked, so that a changed day afterwards proves the claim went
  // through.
  const int claimed = daily->LastClaimedDay();
  engine::Button* show = Find(showButton_, cobbleton::away_ui::kShowButton);
  if (Offered(show)) show->Click();
  engine::Button* claim = Find(claimButton_, cobbleton::away_ui::kClaimButton);
  if (Offered(claim)) claim->Click();
  if (daily->LastClaimedDay() != claimed) ++dailyClaims_;
  engine::Button* close = Find(closeButton_, cobbleton::away_ui::kDailyClose);
  if (Offered(close)) close->Click();
  // True even if no reward was claimed, since opening the calendar was already a press.
  return true;
}

}  // namespace app
