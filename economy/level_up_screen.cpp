/*
 * Shows one completed level at a time and lets its rewards be taken once. UpdateDisplay builds the
 * lines, puts the claim action and then OnClaimPressed on the button, and fades in; a press runs
 * both, and the fade-out ends in Hide. The popup's close action then calls Claim, which clears
 * `active` so that the next level can be shown. `claimed` tells Claim whether the button has done
 * its work already, and `fadeRoutine` keeps it to one fade at a time.
 */
#include "economy/level_up_screen.h"

#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/time/time.h"
#include "ui/audio_manager.h"

namespace cobbleton {

std::string LevelUpScreen::RewardText(const LevelUpReward& reward) {
  switch (reward.Type) {
    case LevelUpRewardType::NewSlot: return "An extra builder slot";
    case LevelUpRewardType::Gems: return engine::FormatGeneral(reward.Amount, 7) + " Gems";
    case LevelUpRewardType::BuilderBox: return "A bonus builder box";
  }
  return {};
}

void LevelUpScreen::UpdateDisplay(const std::vector<LevelUpReward>& rewards,
                                  const std::vector<std::string>& customMessages, std::function<void()> claimAction) {
  if (active) return;
  active = true;
  claimed = false;

  // The previous level's lines go first: AddLine places a new line by the length of this list, so
  // it must start empty.
  for (const auto& line : currentDisplays)
    if (LevelUpRewardDisplay* d = line.Get()) GetScene().Destroy(d->Owner());
  currentDisplays.clear();

  if (engine::Button* button = claimButton.Get()) {
    // Without this the previous level's claim action would run again with this one.
    button->onClick.RemoveCodeListeners();
    if (claimAction) button->onClick.AddListener(std::move(claimAction));
    const engine::Ref<LevelUpScreen> self(this);
    button->onClick.AddListener([self] {
      if (LevelUpScreen* screen = self.Get()) screen->OnClaimPressed();
    });
    button->interactable = true;
  }

  for (const std::string& message : customMessages) AddLine(customIcon, message);
  for (const LevelUpReward& reward : rewards) {
    const auto index = static_cast<std::size_t>(reward.Type);
    AddLine(index < rewardIcons.size() ? rewardIcons[index] : customIcon, RewardText(reward));
  }

  Show();
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("AccountLevelUp");
  // A fade-out still running would lower the alpha again and then hide the new level.
  if (fadeRoutine != 0) StopRoutine(fadeRoutine);
  fadeRoutine = StartRoutine(Fade(kFadeInSeconds, true));
}

void LevelUpScreen::AddLine(const std::string& sprite, const std::string& text) {
  engine::SceneObject* holder = rewardDisplayHolder.Get();
  if (!holder || !lineTemplate) return;
  engine::SceneObject& line = GetScene().Instantiate(lineTemplate, holder);
  auto* display = line.GetComponent<LevelUpRewardDisplay>();
  if (!display) return;
  if (auto* rect = line.GetComponent<engine::UiRect>()) {
    // Puts the line's middle half a spacing below the top of its slot: with 52, the lines stand at
    // -26, -78 and -130.
    rect->anchoredPosition.y = -lineSpacing * (static_cast<float>(currentDisplays.size()) + 0.5f);
  }
  if (engine::Image* icon = display->icon.Get()) icon->sprite = sprite;
  if (engine::Label* label = display->label.Get()) label->text = text;
  currentDisplays.emplace_back(display);
}

void LevelUpScreen::OnClaimPressed() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
  if (engine::Button* button = claimButton.Get()) button->interactable = false;
  // Set before the fade leads to Hide, since the close action runs Claim, which would otherwise
  // press the button again.
  claimed = true;
  if (!Owner().ActiveInHierarchy()) return;  // being hidden already: no fade to run
  if (fadeRoutine != 0) StopRoutine(fadeRoutine);
  fadeRoutine = StartRoutine(Fade(kFadeOutSeconds, false));
}

void LevelUpScreen::Claim() {
  // Pressing in code runs the claim action and the own handler, as a tap would; only a level
  // that is showing and not yet taken has anything to claim.
  if (active && !claimed) {
    if (engine::Button* button = claimButton.Get()) button->onClick.Invoke();
  }
  // Cleared after the press, so an UpdateDisplay called from within the claim action is still
  // ignored.
  active = false;
}

// Moves the alpha in a straight line over `time`: 0.125 s into the 0.5 s fade-out it is 0.75.
engine::Routine LevelUpScreen::Fade(float time, bool fadeIn) {
  float t = 0;
  while (t < time) {
    if (engine::DisplayGroup* group = uiGroup.Get()) group->alpha = fadeIn ? t / time : 1 - t / time;
    co_await engine::NextFrame();
    t += GetTime().unscaledDeltaTime;
  }
  // The loop stops before it writes the end value, so that is set here.
  if (engine::DisplayGroup* group = uiGroup.Get()) group->alpha = fadeIn ? 1.0f : 0.0f;
  // Cleared before Hide, so nothing that Hide sets off tries to stop this ending routine.
  fadeRoutine = 0;
  if (!fadeIn) Hide();
}

engine::Template DefaultLevelUpLine() {
  return engine::Template{"RewardLine", [](engine::SceneObject& o) {
                            auto& rect = o.AddComponent<engine::UiRect>();
                            // Anchored across the top of the holder with its pivot in the middle,
                            // which AddLine's offset counts on; 46 high at a spacing of 52 leaves
                            // 6 between lines.
                            rect.anchorMin = {0, 1};
                            rect.anchorMax = {1, 1};
                            rect.pivot = {0.5f, 0.5f};
                            rect.sizeDelta = {0, 46};
                            auto& display = o.AddComponent<LevelUpRewardDisplay>();

                            engine::SceneObject& icon = o.CreateChild("Icon");
                            icon.AddComponent<engine::UiRect>().Place({0, 0.5f}, {30, 0}, {40, 40});
                            auto& image = icon.AddComponent<engine::Image>();
                            image.colour = {0.98f, 0.8f, 0.3f, 1};
                            image.raycastTarget = false;
                            display.icon = engine::Ref<engine::Image>(&image);

                            engine::SceneObject& text = o.CreateChild("Text");
                            text.AddComponent<engine::UiRect>().Stretch(64, 0, 8, 0);
                            auto& label = text.AddComponent<engine::Label>();
                            label.fontSize = 26;
                            label.align = engine::TextAlign::Left;
                            display.label = engine::Ref<engine::Label>(&label);
                          },
                          true};
}

}  // namespace cobbleton
