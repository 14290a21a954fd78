// The tutorial: short instructions during play, one at a time. Its steps are grouped by stage;
// the rest of the game raises a stage when the situation for it arises (an upgrade became
// affordable, a builder got a card) and completes the current step when the player did what it
// asks. Steps raised while another is shown wait in a queue. Completed steps are saved in
// "tutorialInfo" ("-1:" and their indices, "-1:0,1,3") and never shown again; their finish
// actions run again on load, so what they changed in the scene comes back.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"

namespace cobbleton {

enum class TutorialStage { Upgrade = 0, Slots = 1 };

class TutorialManager : public engine::Component,
                        public engine::SingleInstance<TutorialManager>,
                        public ISaveLoad {
 public:
  struct TutorialStep {
    TutorialStage Stage = TutorialStage::Upgrade;
    std::string Instructions;
    // The layout marker whose pivot, anchors, position and size the panel copies.
    engine::Ref<engine::UiRect> InstructionPosition;
    std::vector<engine::Ref<engine::SceneObject>> TutorialObjects;
    engine::ActionList FinishActions;
    bool WaitForNextStepTrigger = false;
    int NextStep = -1;
    bool Completed = false;
  };

  // --- scene-set ---
  std::vector<TutorialStep> tutorialSteps;
  engine::Ref<engine::Label> instructionDisplay;
  engine::Ref<engine::UiRect> instructionRect;  // the panel; its object is shown and hidden

  // --- state ---
  [[nodiscard]] bool IsTutorialActive() const { return isTutorialActive; }
  [[nodiscard]] int CurrentStepIndex() const { return currentStep; }
  [[nodiscard]] const std::deque<int>& BufferedSteps() const { return bufferedSteps; }
  [[nodiscard]] bool Hiding() const { return hiding; }

  // Raises every step of the stage: the first that is neither completed nor queued becomes
  // current when no step is shown, the others wait in index order.
  void SetTutorialStage(TutorialStage stage);
  // The current step, or nullptr.
  [[nodiscard]] TutorialStep* GetCurrentStep();
  // Completes the current step (callers check it exists and has their stage first).
  void CompleteTutorialStep();
  // Completes step `toComplete` (for the scene's action lists). An index outside the list is
  // logged and ignored.
  void CompleteTutorialStep(int toComplete);
  // Moves on from a completed step that waits for a trigger; nothing otherwise.
  void TriggerNextStep();
  // Holds the panel hidden / releases it; the step stays current.
  void Hide();
  void Show();

  // "tutorialInfo": "-1:" then the completed indices in increasing order joined by ",".
  void Save(SaveDataWrapper saveData) override;
  // Marks the saved steps completed and runs their finish actions, in the saved order. A text
  // without a colon is refused whole; an entry that is not a whole number or names no step is
  // skipped; each is logged and the rest loads.
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override {}

  // The saved text for the current flags.
  [[nodiscard]] std::string SaveText() const;
  // Shows the current step's text where its marker stands, or hides the panel (no step, or
  // held hidden). The scene calls it again when its markers moved.
  void RefreshPanel();

 protected:
  void Awake() override { RegisterInstance(this); }

 private:
  void RequestStep(int s);
  void RequestFrontOfQueue();
  void ClearCurrent();
  void SetObjectsActive(TutorialStep& step, bool active);
  [[nodiscard]] bool Queued(int s) const;

  std::deque<int> bufferedSteps;
  int currentStep = -1;
  bool isTutorialActive = false;
  bool hiding = false;
};

// What the rest of the game calls (nothing when there is no tutorial): raise a stage; complete
// the current step when it belongs to `stage` (the player did what it asks).
void RaiseTutorialStage(TutorialStage stage);
void CompleteTutorialStage(TutorialStage stage);

}  // namespace cobbleton
