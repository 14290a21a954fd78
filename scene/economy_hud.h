// The economy's part of the game scene's interface, and its wiring:
//   - the upgrade bar: one button per upgrade (name, level, effect, price). Portrait: a row
//     along the bottom, above the strip kept free for the builder slots. Landscape: a column at
//     the bottom right, above that strip, clear of the building in the middle. While a building
//     stands complete the next-building control takes its place.
//   - the account level and the XP bar: portrait, under the building's progress bar at the top;
//     landscape, on top of the upgrade column; with the XP boost's count-down beside them and the
//     "+12XP" pop-up;
//   - the level-up popup on a canvas of its own over the HUD; closing it claims the level.
// The economy's events that nothing above the economy answers yet are answered here.
#pragma once

#include "economy/progression_manager.h"
#include "economy/upgrade_manager.h"
#include "engine/scene/scene.h"
#include "scene/hud.h"
#include "site/dig_manager.h"

namespace cobbleton {

// Names of the economy's interface objects that front ends and scripts look for.
namespace hud {
constexpr const char* kDigPowerButton = "DigPowerUpgrade";
constexpr const char* kEarningButton = "EarningUpgrade";
constexpr const char* kSlotButton = "SlotUpgrade";
constexpr const char* kLevelLabel = "LevelLabel";
constexpr const char* kXPBar = "XPBar";
constexpr const char* kLevelUpScreen = "LevelUpScreen";
constexpr const char* kClaimButton = "ClaimButton";
// The strip along the bottom edge kept for the builder slots, in canvas units.
constexpr float kSlotRowHeight = 104;
}  // namespace hud

// Builds the upgrade bar, the level label with the XP bar and the level-up popup under the HUD
// canvas (the popup on its own canvas), links them to the two managers, and lays them out with
// the HUD's next-building control and the site camera's framing.
// Every card box the game grants (a level-up, the gem store, a cheat) is opened here.
void OpenBuilderBox(int kind);

void CreateEconomyInterface(engine::Scene& scene, const Hud& hud, DigManager& site, UpgradeManager& upgrades,
                            ProgressionManager& progression);

}  // namespace cobbleton
