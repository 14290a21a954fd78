/*
 * Leads the player through text pages while game time stands still. Load or LoadDefault picks the
 * start: ShowFirstPage stops the game, NextStep turns the pages, and Finish, reached directly when
 * there is nothing to show, opens the gameplay view and tells listeners.
 */
#include "ui/introduction.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"

namespace cobbleton {

namespace {

constexpr const char* kTag = "introComplete";

void SetText(engine::Ref<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get()) l->text = text;
}

void SwitchView(View view) {
  if (UIManager* ui = UIManager::Instance()) ui->SwitchView(view);
}

}  // namespace

void IntroductionBehaviour::SetGameSpeed(float scale) {
  if (setGameSpeed) {
    setGameSpeed(scale);
  } else {
    GetRuntime().time.timeScale = scale;
  }
}

void IntroductionBehaviour::ShowPage(int index) {
  const IntroductionStep& page = steps[static_cast<std::size_t>(index)];
  SetText(descriptionLabel, page.description);
  SetText(optionOneLabel, page.optionOne);
  SetText(optionTwoLabel, page.optionTwo);
  if (AudioManager* audio = AudioManager::Instance(); audio && page.clip)
    audio->Play(page.clip, Owner().WorldPosition(), 1);
}

void IntroductionBehaviour::ShowFirstPage() {
  if (steps.empty()) {
    engine::Log::Warning("The introduction has no pages; play starts at once.");
    Finish();
    return;
  }
  if (makeClips) {
    // Emptied as it is called, so a later start does not make the clips again. With 3 clips for 5
    // pages, the last two pages keep the clips they had.
    auto clips = std::exchange(makeClips, nullptr)();
    for (std::size_t i = 0; i < std::min(clips.size(), steps.size()); ++i) steps[i].clip = std::move(clips[i]);
  }
  currentStep = 0;
  ShowPage(0);
  SetGameSpeed(0);
  paused = true;
  SwitchView(View::Loot);
  Owner().SetActive(true);
}

void IntroductionBehaviour::NextStep() {
  if (completed) return;  // a second tap on the last page's answer
  currentStep += 1;
  // With 3 pages, the third call brings currentStep to 3, past the last index 2.
  if (currentStep >= static_cast<int>(steps.size())) {
    Finish();
    return;
  }
  ShowPage(currentStep);
}

void IntroductionBehaviour::Finish() {
  // Finish also runs when no page was shown; the speed is then left alone.
  if (paused) SetGameSpeed(1);
  paused = false;
  Owner().SetActive(false);
  SwitchView(View::Gameplay);
  // Set before the event, so a save made by a listener stores true.
  completed = true;
  completeEvent.Invoke();
}

void IntroductionBehaviour::Save(SaveDataWrapper saveData) { saveData.Add(kTag, completed); }

void IntroductionBehaviour::LoadDefault() {
  if (skip) {
    Finish();
  } else {
    ShowFirstPage();
  }
}

void IntroductionBehaviour::Load(LoadDataWrapper loadedData) {
  const auto done = loadedData.TryLoadData<bool>(kTag);
  // Only a stored false shows the pages, from the first, since the page reached is not saved. A
  // missing value counts as completed.
  if (done.has_value() && !*done && !skip) {
    ShowFirstPage();
  } else {
    Finish();
  }
}

}  // namespace cobbleton
