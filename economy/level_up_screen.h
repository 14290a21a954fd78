// The level-up screen: a popup listing what the completed account level grants, with one Claim
// button. The progression asks it to show a level (UpdateDisplay, ignored while a level is
// already showing); the level is taken only through the claim action it was given.
//
// Claim() is the popup's close action (the scene binds it to extraCloseAction), so however the
// screen is hidden (the Claim button's fade-out, the back key) the rewards are taken, once.
// Fades run in real time, so a paused or sped-up game fades the same.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/progression_manager.h"
#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "ui/ui_popup.h"

namespace cobbleton {

// One line of the screen: an icon and a text.
class LevelUpRewardDisplay : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Label> label;
};

class LevelUpScreen : public UIPopup {
 public:
  static constexpr float kFadeInSeconds = 0.75f;
  static constexpr float kFadeOutSeconds = 0.5f;

  // --- scene-set ---
  engine::Ref<engine::DisplayGroup> uiGroup;   // faded in and out
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::SceneObject> rewardDisplayHolder;
  // Builds a line: its root must carry a LevelUpRewardDisplay. Lines stack downwards from the
  // holder's top, lineSpacing apart.
  engine::Template lineTemplate;
  float lineSpacing = 52;
  // Sprites of the reward icons, by LevelUpRewardType value: slot, builder box, gems.
  std::vector<std::string> rewardIcons{"panel", "round", "gem"};
  std::string customIcon = "round";

  // Shows a level: its custom messages, then its rewards ("An extra builder slot", "50 Gems",
  // "A bonus builder box"), with `claimAction` as the Claim button's action. Nothing while a
  // level is showing.
  void UpdateDisplay(const std::vector<LevelUpReward>& rewards, const std::vector<std::string>& customMessages,
                     std::function<void()> claimAction);
  // Takes the showing level if it has not been taken yet (as if Claim were pressed), and ends
  // the showing. The popup's close action.
  void Claim();

  // A level is showing (from UpdateDisplay until Claim).
  [[nodiscard]] bool Active() const { return active; }
  // The showing level's rewards have been taken.
  [[nodiscard]] bool Claimed() const { return claimed; }
  [[nodiscard]] const std::vector<engine::Ref<LevelUpRewardDisplay>>& CurrentDisplays() const { return currentDisplays; }

  // The line's text for a reward.
  [[nodiscard]] static std::string RewardText(const LevelUpReward& reward);

 private:
  void AddLine(const std::string& sprite, const std::string& text);
  // The Claim button's own handler, after the claim action.
  void OnClaimPressed();
  engine::Routine Fade(float time, bool fadeIn);

  std::vector<engine::Ref<LevelUpRewardDisplay>> currentDisplays;
  bool active = false;
  bool claimed = false;
  std::uint64_t fadeRoutine = 0;
};

// A line of the screen: an icon on the left and a text beside it.
[[nodiscard]] engine::Template DefaultLevelUpLine();

}  // namespace cobbleton
