/*
 * Runs the prompt that offers a building reward and keeps it above that reward on the screen.
 * Initialise ties the prompt to its reward: it fills the texts, gives the buttons their actions
 * and starts the countdown. The plain button and the end of the countdown both claim through
 * RewardObject, while the advert button goes through BonusManager. Update then refreshes the
 * advert button and the position every frame, and Follow does nothing until Initialise has set the
 * anchor. The template at the end builds the objects and fills the references the other methods
 * use.
 */
#include "bonus/reward_claim_ui.h"

#include <algorithm>

#include "bonus/bonus_manager.h"
#include "bonus/screen_point.h"
#include "builders/builder_widgets.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "frame/timer.h"
#include "services/ad_manager.h"
#include "site/reward_object.h"
#include "ui/accessibility.h"
#include "ui/audio_manager.h"

namespace cobbleton {
namespace {

void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
}

}  // namespace

// Meant to run once per prompt, since each call adds further listeners to the same buttons. Each
// text or button that the template left out is skipped.
void RewardClaimUI::Initialise(float availableTime, const std::string& description, const std::string& adText,
                               const std::string& noAdText, RewardObject& obj, engine::SceneObject& uiAnchor) {
  reward_ = engine::Ref<RewardObject>(&obj);
  anchor_ = engine::Ref<engine::SceneObject>(&uiAnchor);
  const BonusManager* bonuses = BonusManager::Instance();
  const bool free = bonuses && bonuses->AdsDisabled();
  // The callbacks hold this reference instead of the prompt or a plain pointer, and look the
  // reward up when they run. If the reward is gone by then, the click or the end of the countdown
  // claims nothing.
  const engine::Ref<RewardObject> target(&obj);
  if (engine::Button* b = noAdButton.Get()) {
    b->Owner().SetActive(!free);
    b->onClick.AddListener([target] {
      PlayClick();
      if (RewardObject* r = target.Get()) r->ClaimReward(false);
    });
  }
  if (engine::Button* b = adButton.Get()) {
    b->onClick.AddListener([target] {
      PlayClick();
      RewardObject* r = target.Get();
      BonusManager* m = BonusManager::Instance();
      if (r && m) m->WatchRewardAd(*r);
    });
  }
  if (engine::Label* l = descriptionLabel.Get()) l->text = description;
  if (engine::Label* l = rewardBadge.Get()) l->text = ColourBlindPalette::RewardBadge(static_cast<int>(obj.Type));
  if (engine::Label* l = adButtonText.Get()) l->text = adText;
  if (engine::Label* l = noAdButtonText.Get()) l->text = noAdText;
  if (Timer* t = timer.Get()) {
    engine::ActionList end;
    end.AddListener([target] {
      if (RewardObject* r = target.Get()) r->ClaimReward(false);
    });
    t->StartTimer(availableTime, "", end);
  }
  // Places the prompt at once, so it need not wait for its first Update to stand over the reward.
  Follow();
}

void RewardClaimUI::Update() {
  if (engine::Button* b = adButton.Get()) {
    const AdManager* ads = AdManager::Instance();
    const BonusManager* m = BonusManager::Instance();
    // Asked every frame because an advert can become ready or be used up while the prompt is open.
    // With adverts disabled the button needs no advert and stays usable; with neither manager
    // present it is off.
    b->interactable = (m && m->AdsDisabled()) || (ads && ads->AdReady());
  }
  Follow();
}

void RewardClaimUI::Follow() {
  const engine::SceneObject* anchor = anchor_.Get();
  auto* rect = Owner().GetComponent<engine::UiRect>();
  const engine::SceneObject* parent = Owner().Parent();
  if (!anchor || !rect || !parent) return;
  const std::optional<engine::Vec2> local = CanvasPointOf(GetScene(), anchor->WorldPosition(), *parent);
  // Without a screen point, as when the anchor is behind the camera, the prompt stays where it
  // last was.
  if (!local) return;
  const engine::Vec2 screen = GetInput().ScreenSize();
  const auto parentRect = engine::Ui::ComputeRect(*parent, screen);
  // An unknown parent size counts as width 0, which leaves no room to the sides and keeps the
  // prompt in the middle.
  const float width = parentRect ? parentRect->width : 0;
  // Never off the screen sideways.
  const float room = std::max(0.0f, (width - rect->sizeDelta.x) / 2);
  // room is half the width left over beside the prompt. In a parent 800 wide, a prompt of 224 may
  // move 288 either way, and its edge then stands at 288 + 112 = 400, the parent's own edge. Only
  // x is limited; y is just lifted.
  rect->anchoredPosition = {std::clamp(local->x, -room, room), local->y + kLift};
}

engine::Template MakeRewardClaimUITemplate() {
  return engine::Template{"RewardClaimUI", [](engine::SceneObject& o) {
                            using widgets::Box;
                            // Follow writes an offset from the parent's middle, so the anchor has
                            // to stay at {0.5, 0.5}. It also reads the width given here to find
                            // the sideways limit.
                            o.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 0}, {224, 112});
                            auto& back = o.AddComponent<engine::Image>();
                            back.sprite = "panel";
                            back.colour = {0.13f, 0.16f, 0.24f, 0.92f};
                            auto& ui = o.AddComponent<RewardClaimUI>();
                            auto& text = widgets::TextAt(o, "Description", "", 13, {0.5f, 1}, {0, -19}, {212, 32});
                            ui.descriptionLabel = engine::Ref<engine::Label>(&text);
                            engine::Image& bar = widgets::Bar(o, "Countdown", {0.5f, 1}, {0, -39}, {196, 6},
                                                              {0.08f, 0.08f, 0.1f, 0.9f}, {1, 0.8f, 0.25f, 1});
                            bar.fillAmount = 1;
                            auto& timer = o.AddComponent<Timer>();
                            timer.countdownImage = engine::Ref<engine::Image>(&bar);
                            ui.timer = engine::Ref<Timer>(&timer);
                            // The rows are placed by their middles and fill the height of 112
                            // closely. Measured from the bottom, the plain button takes 4 to 30,
                            // this one 34 to 70, the bar 70 to 76 and the description 77 to 109,
                            // so a taller row needs a taller panel.
                            engine::SceneObject& ad = Box(o, "RewardAdButton", {0.5f, 0}, {0, 52}, {208, 36},
                                                          {0.3f, 0.74f, 0.36f, 1});
                            ui.adButton = engine::Ref<engine::Button>(&ad.AddComponent<engine::Button>());
                            engine::Label& adText = widgets::Text(ad, "Text", "", 14);
                            adText.rich = true;
                            adText.bold = true;
                            ui.adButtonText = engine::Ref<engine::Label>(&adText);
                            engine::SceneObject& plain = Box(o, "RewardClaimButton", {0.5f, 0}, {0, 17}, {208, 26},
                                                             {0.36f, 0.42f, 0.55f, 1});
                            ui.noAdButton = engine::Ref<engine::Button>(&plain.AddComponent<engine::Button>());
                            engine::Label& plainText = widgets::Text(plain, "Text", "", 13);
                            plainText.rich = true;
                            ui.noAdButtonText = engine::Ref<engine::Label>(&plainText);
                            engine::SceneObject& badge = Box(o, "RewardBadge", {0, 1}, {-8, 6}, {34, 24},
                                                             {0.08f, 0.08f, 0.12f, 0.95f}, "pill");
                            // The badge is only a mark, so it must not take taps meant for what
                            // lies under it.
                            badge.GetComponent<engine::Image>()->raycastTarget = false;
                            engine::Label& badgeText = widgets::Text(badge, "Text", "", 13, engine::TextAlign::Center, 0);
                            badgeText.rich = true;
                            badgeText.bold = true;
                            ui.rewardBadge = engine::Ref<engine::Label>(&badgeText);
                            badge.AddComponent<PaletteBadge>().text = &badgeText;
                          },
                          true};
}

}  // namespace cobbleton
