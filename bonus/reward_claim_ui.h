// RewardClaimUI: the small prompt that floats over a building reward once it is in view. It
// offers the reward plainly or bigger for an advert, and takes the plain one by itself when its
// countdown (real time) runs out. It follows its reward on the screen and never leaves the
// screen sideways.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class RewardObject;
class Timer;

class RewardClaimUI : public engine::Component {
 public:
  RewardClaimUI() { WantsUpdate(); }

  // Canvas units the prompt stands above its anchor's point on the screen.
  static constexpr float kLift = 76;

  // --- template parts ---
  engine::Ref<Timer> timer;
  engine::Ref<engine::Label> descriptionLabel, adButtonText, noAdButtonText;
  engine::Ref<engine::Button> adButton, noAdButton;
  // The reward type's badge, shown with the colour-blind palette (ui/accessibility.h).
  engine::Ref<engine::Label> rewardBadge;

  // Starts the prompt for `obj`: texts, buttons, and a countdown of `availableTime` seconds
  // whose end claims the plain reward. With adverts disabled the plain button is hidden and the
  // advert button grants the advert version for free.
  void Initialise(float availableTime, const std::string& description, const std::string& adText,
                  const std::string& noAdText, RewardObject& obj, engine::SceneObject& uiAnchor);
  [[nodiscard]] RewardObject* Reward() const { return reward_.Get(); }

 protected:
  void Update() override;

 private:
  void Follow();
  engine::Ref<RewardObject> reward_;
  engine::Ref<engine::SceneObject> anchor_;
};

// The prompt's look: a panel with the description, a countdown bar, the advert button (green,
// above) and the plain button; with the colour-blind palette, the reward's badge at its corner.
[[nodiscard]] engine::Template MakeRewardClaimUITemplate();

}  // namespace cobbleton
