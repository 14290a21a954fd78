/*
 * Shows tutorial steps one at a time and decides what follows each. Requests pass through
 * RequestStep, which shows a step, queues it behind the active one, or follows the links of
 * completed steps. Moving on from the shown step clears isTutorialActive first and then asks for
 * the linked step or the front of the queue. RefreshPanel draws what currentStep and hiding say,
 * so it is called after either changes. Saving records only the completed flags; loading sets
 * them, reruns the finish actions and requests the saved starting step.
 */
#include "ui/tutorial_manager.h"

#include <charconv>
#include <set>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "ui/audio_manager.h"
#include "ui/introduction.h"

namespace cobbleton {

namespace {

constexpr const char* kTag = "tutorialInfo";

// A whole number written plainly, or nothing.
bool ParseIndex(std::string_view text, int& value) {
  // from_chars takes a minus sign but no plus sign or leading space, and reports overflow as an
  // error. It stops at the first other character, so the end check rejects "3x", though value is 3
  // by then.
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool TutorialManager::Queued(int s) const {
  for (int q : bufferedSteps)
    if (q == s) return true;
  return false;
}

void TutorialManager::RequestStep(int s) {
  const int count = static_cast<int>(tutorialSteps.size());
  // A walk through completed steps visits each at most once; more means their links loop.
  for (int visited = 0; s >= 0 && s < count; ++visited) {
    if (visited > count) {
      engine::Log::Warning("Tutorial steps link back to each other; the walk stops at step " + std::to_string(s) + ".");
      return;
    }
    TutorialStep& step = tutorialSteps[static_cast<std::size_t>(s)];
    if (!step.Completed) {
      if (isTutorialActive) {
        // Only one step is active at a time. The two checks keep a step from waiting behind itself
        // or twice when its stage is raised repeatedly.
        if (s != currentStep && !Queued(s)) bufferedSteps.push_back(s);
        return;
      }
      currentStep = s;
      RefreshPanel();
      // The step is shown in any case; only its sound depends on the introduction being completed.
      if (IntroductionBehaviour::IntroCompleted()) {
        if (AudioManager* audio = AudioManager::Instance()) audio->Play("Billy");
      }
      SetObjectsActive(step, true);
      isTutorialActive = true;
      return;
    }
    if (step.NextStep < 1) return;
    s = step.NextStep;
  }
  // Reached with an index outside the list, such as the -1 that SaveText writes and Load passes
  // on.
  ClearCurrent();
}

void TutorialManager::ClearCurrent() {
  // RefreshPanel reads currentStep, so the reset must come first for the panel to hide. The queue
  // is kept.
  currentStep = -1;
  RefreshPanel();
  isTutorialActive = false;
}

void TutorialManager::RequestFrontOfQueue() {
  const int front = bufferedSteps.front();
  bufferedSteps.pop_front();
  RequestStep(front);
}

void TutorialManager::SetTutorialStage(TutorialStage stage) {
  for (std::size_t i = 0; i < tutorialSteps.size(); ++i)
    if (tutorialSteps[i].Stage == stage) RequestStep(static_cast<int>(i));
}

TutorialManager::TutorialStep* TutorialManager::GetCurrentStep() {
  if (currentStep < 0 || currentStep >= static_cast<int>(tutorialSteps.size())) return nullptr;
  return &tutorialSteps[static_cast<std::size_t>(currentStep)];
}

void TutorialManager::CompleteTutorialStep() {
  TutorialStep* c = GetCurrentStep();
  if (!c) return;
  c->Completed = true;
  // A step that waits for its trigger stays current and active, so new requests queue until
  // TriggerNextStep moves on.
  if (!c->WaitForNextStepTrigger) {
    SetObjectsActive(*c, false);
    // Must drop before the next request, or RequestStep would queue the step instead of showing
    // it.
    isTutorialActive = false;
    if (c->NextStep < 0) {
      if (!bufferedSteps.empty()) {
        RequestFrontOfQueue();
      } else {
        currentStep = -1;
        RefreshPanel();
      }
    } else {
      RequestStep(c->NextStep);
    }
  }
  // By now the next step may be current, and an action that asks for the current step gets that
  // one. c points into tutorialSteps, which must not be resized in between.
  c->FinishActions.Invoke();
}

void TutorialManager::CompleteTutorialStep(int toComplete) {
  if (toComplete < 0 || toComplete >= static_cast<int>(tutorialSteps.size())) {
    engine::Log::Warning("Tutorial step " + std::to_string(toComplete) + " does not exist.");
    return;
  }
  TutorialStep& k = tutorialSteps[static_cast<std::size_t>(toComplete)];
  const bool wasCurrent = toComplete == currentStep;
  k.Completed = true;
  // With step 2 shown, completing step 0 whose next is an open step 1 only queues 1; completing
  // the shown step lets an open next one appear at once.
  if (wasCurrent) isTutorialActive = false;
  SetObjectsActive(k, false);
  if (k.NextStep >= 0) {
    RequestStep(k.NextStep);
  } else if (!bufferedSteps.empty()) {
    RequestFrontOfQueue();
  } else if (wasCurrent) {
    currentStep = -1;
    RefreshPanel();
  }
  k.FinishActions.Invoke();
}

void TutorialManager::TriggerNextStep() {
  TutorialStep* c = GetCurrentStep();
  if (!c || !c->WaitForNextStepTrigger || !c->Completed) return;
  isTutorialActive = false;
  if (c->NextStep >= 0) {
    RequestStep(c->NextStep);
  } else if (!bufferedSteps.empty()) {
    RequestFrontOfQueue();
  } else {
    currentStep = -1;
    RefreshPanel();
  }
}

void TutorialManager::Hide() {
  // Steps keep advancing while hidden; Show then displays the one current at that time.
  hiding = true;
  RefreshPanel();
}

void TutorialManager::Show() {
  hiding = false;
  RefreshPanel();
}

void TutorialManager::RefreshPanel() {
  engine::UiRect* panel = instructionRect.Get();
  if (!panel) return;
  const TutorialStep* step = GetCurrentStep();
  if (!step || hiding) {
    panel->Owner().SetActive(false);
    return;
  }
  panel->Owner().SetActive(true);
  if (engine::Label* label = instructionDisplay.Get()) label->text = step->Instructions;
  if (const engine::UiRect* marker = step->InstructionPosition.Get()) {
    panel->pivot = marker->pivot;
    panel->anchorMin = marker->anchorMin;
    panel->anchorMax = marker->anchorMax;
    panel->anchoredPosition = marker->anchoredPosition;
    panel->sizeDelta = marker->sizeDelta;
  }
}

void TutorialManager::SetObjectsActive(TutorialStep& step, bool active) {
  for (auto& object : step.TutorialObjects)
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

std::string TutorialManager::SaveText() const {
  std::string text = "-1:";
  bool first = true;
  for (std::size_t i = 0; i < tutorialSteps.size(); ++i) {
    if (!tutorialSteps[i].Completed) continue;
    if (!first) text += ",";
    text += std::to_string(i);
    first = false;
  }
  return text;
}

void TutorialManager::Save(SaveDataWrapper saveData) { saveData.Add(kTag, SaveText()); }

void TutorialManager::Load(LoadDataWrapper loadedData) {
  const auto text = loadedData.TryLoadData<std::string>(kTag);
  if (!text) return;
  const std::size_t colon = text->find(':');
  if (colon == std::string::npos) {
    engine::Log::Warning("Refused the saved \"tutorialInfo\": no colon in \"" + *text + "\".");
    return;
  }
  const std::string_view done = std::string_view(*text).substr(colon + 1);
  std::size_t start = 0;
  while (start <= done.size()) {
    // find returns npos after the last comma, which min cuts to the length. For "0,1,3" start goes
    // 0, 2, 4, 6, and 6 > 5 ends the loop.
    const std::size_t comma = std::min(done.find(',', start), done.size());
    const std::string_view entry = done.substr(start, comma - start);
    start = comma + 1;
    if (entry.empty()) continue;
    int index = -1;
    if (!ParseIndex(entry, index) || index < 0 || index >= static_cast<int>(tutorialSteps.size())) {
      engine::Log::Warning("Skipped the saved tutorial step \"" + std::string(entry) + "\": no such step.");
      continue;
    }
    TutorialStep& step = tutorialSteps[static_cast<std::size_t>(index)];
    step.Completed = true;
    step.FinishActions.Invoke();
  }
  int first = -1;
  if (!ParseIndex(std::string_view(*text).substr(0, colon), first)) {
    engine::Log::Warning("Saved \"tutorialInfo\" starts with \"" + text->substr(0, colon) + "\"; read as -1.");
    // The failed parse may have stored leading digits, so the default is restored.
    first = -1;
  }
  RequestStep(first);
}

void RaiseTutorialStage(TutorialStage stage) {
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->SetTutorialStage(stage);
}

void CompleteTutorialStage(TutorialStage stage) {
  TutorialManager* tutorial = TutorialManager::Instance();
  const TutorialManager::TutorialStep* step = tutorial ? tutorial->GetCurrentStep() : nullptr;
  // Only the current step is completed; queued steps of the same stage stay open.
  if (step && step->Stage == stage) tutorial->CompleteTutorialStep();
}

}  // namespace cobbleton
