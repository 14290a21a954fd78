// Time away and every day in the game scene: the offline-earnings handler with its return
// screen, the daily-reward calendar with its window, tiles and detail popup, and the HUD's
// calendar button. The windows stand on a canvas of their own over the HUD, under the level-up
// popup. The calendar button sits in the sky at the right, under the level bar in portrait and
// under the gem balance in landscape, clear of the building and of the upgrade column.
//
// The grants and the advert that belong to other rooms are seams the game scene binds (see
// BuildGameScene): ReturnToGameHandler::showAdvert, and the calendar's OnGrantChest,
// OnGrantExclusiveCard and OnGrantSpeedBoostSeconds.
#pragma once

#include <string>
#include <vector>

#include "economy/away_content.h"
#include "economy/daily_reward_manager.h"
#include "economy/return_to_game_handler.h"
#include "engine/scene/scene.h"
#include "scene/hud.h"

namespace cobbleton {

struct RosterContent;

namespace away_ui {
constexpr const char* kCanvas = "AwayCanvas";
constexpr const char* kReturnScreen = "ReturnScreen";
constexpr const char* kIncomeLabel = "IncomeLabel";
constexpr const char* kAdButton = "AdButton";
constexpr const char* kNoAdButton = "NoAdButton";
constexpr const char* kDailyButton = "DailyButton";
constexpr const char* kDailyWindow = "DailyWindow";
constexpr const char* kDailyClose = "DailyWindowClose";
constexpr const char* kShowButton = "DailyShowButton";
constexpr const char* kCloseButton = "DailyCloseButton";
constexpr const char* kCountdown = "NextRewardLabel";
constexpr const char* kPopup = "DailyPopup";
constexpr const char* kClaimButton = "DailyClaimButton";
constexpr const char* kPopupClose = "DailyPopupClose";
}  // namespace away_ui

// Puts the roster's id into every ExclusiveCard of the calendar; a name that is not an
// exclusive builder of the roster is a problem ("daily_rewards.json: rewards[6].builder: ...").
void ResolveExclusiveCards(AwayContent& away, const RosterContent& roster, std::vector<std::string>& problems);

struct AwayInterface {
  ReturnToGameHandler* handler = nullptr;
  DailyRewardManager* daily = nullptr;
};

// The two managers (save participants, in this order), their windows and the HUD button.
AwayInterface CreateAwayInterface(engine::Scene& scene, const Hud& hud, const AwayContent& content);

}  // namespace cobbleton
