// The simulator's player coming back and checking in every day: it takes the gold waiting on
// the return screen (the doubling button when it is the single "Claim", else the plain one; the
// simulator shows no adverts) and claims the daily reward when the calendar button shows,
// through the calendar window and its detail popup as a player would, closing the window after.
#pragma once

#include "engine/core/ref.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"

namespace app {

class AwayPlayer {
 public:
  explicit AwayPlayer(engine::Runtime& runtime) : runtime_(runtime) {}
  // True when it pressed something.
  bool TakeOfflineGold();
  bool ClaimDailyReward();

  [[nodiscard]] double OfflineGold() const { return offlineGold_; }
  [[nodiscard]] int DailyClaims() const { return dailyClaims_; }

 private:
  engine::Button* Find(engine::Ref<engine::Button>& kept, const char* name);

  engine::Runtime& runtime_;
  engine::Ref<engine::Button> adButton_, plainButton_, dailyButton_, showButton_, claimButton_, closeButton_;
  double offlineGold_ = 0;
  int dailyClaims_ = 0;
};

}  // namespace app
