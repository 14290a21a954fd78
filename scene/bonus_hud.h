// The bonuses' part of the game scene: the advert gateway with the desktop's bonus break, the
// analytics sink, the time booster with its tap hint and premium label, the bonus manager with
// its offer button, popup and countdowns, the optional income boost's button, taps and drags,
// building-reward prompts and flying rewards.
#pragma once

#include "bonus/bonus_content.h"
#include "engine/scene/scene.h"

namespace cobbleton {

class DigManager;
class GameCamera;
class ProgressionManager;
struct Hud;

// Names of the controls that front ends and scripts look for.
namespace hud {
constexpr const char* kBonusButton = "BonusButton";
constexpr const char* kBonusPlainButton = "BonusPlainButton";
constexpr const char* kBonusAdButton = "BonusAdButton";
constexpr const char* kExtraBoostButton = "ExtraBoostButton";
constexpr const char* kRewardAdButton = "RewardAdButton";
constexpr const char* kRewardClaimButton = "RewardClaimButton";
constexpr const char* kBonusBreakSkip = "BonusBreakSkip";
}  // namespace hud

// The managers that save (the time booster, the bonus manager): placed where the save store's
// order wants them, before the site. The bonus manager stays asleep until its interface is wired.
BonusManager& CreateBonusManagers(engine::Scene& scene, const BonusContent& content);
// Their interface and wiring, once the site, its camera, the HUD and the progression exist.
void CreateBonusInterface(engine::Scene& scene, const BonusContent& content, BonusManager& bonuses, const Hud& hud,
                          DigManager& site, GameCamera& camera, ProgressionManager& progression);

}  // namespace cobbleton
