// The introduction: a few pages shown once, before play, each a description, two answers and a
// spoken line. While it runs the game stands still (time scale 0) in the Loot view; answering
// the last page resumes play at speed 1 in the Gameplay view and "introComplete" is saved. The
// choice between the two answers changes nothing that follows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"

namespace cobbleton {

class IntroductionBehaviour : public engine::Component, public ISaveLoad {
 public:
  // One game scene holds one introduction: making it is where a run starts over.
  IntroductionBehaviour() { completed = false; }

  struct IntroductionStep {
    std::string description, optionOne, optionTwo;
    std::shared_ptr<const engine::AudioClip> clip;
  };

  // --- scene-set ---
  std::vector<IntroductionStep> steps;  // at least one
  engine::Ref<engine::Label> descriptionLabel, optionOneLabel, optionTwoLabel;
  engine::ActionList completeEvent;
  // Sets the game speed (0 while the introduction runs, 1 after). Unset: the runtime's time
  // scale is set directly.
  std::function<void(float)> setGameSpeed;
  // A start that skips the introduction (benchmarks, tests): loading finishes it at once, as a
  // save that has it done would.
  bool skip = false;
  // Gives the pages' spoken lines, one per step in order, when the first page is shown (the
  // scene makes them behind its building); unset when the steps carry them already.
  std::function<std::vector<std::shared_ptr<const engine::AudioClip>>()> makeClips;

  // The introduction has finished, in this run or an earlier one.
  [[nodiscard]] static bool IntroCompleted() { return completed; }
  [[nodiscard]] int CurrentStep() const { return currentStep; }
  // Behind both answers: the next page, or the end after the last.
  void NextStep();
  // Ends the introduction: play resumes at speed 1 when it was paused for it, in the Gameplay
  // view. Also at once for a save that has it done, or a start that skips it (the speed is then
  // left as it is).
  void Finish();

  // "introComplete": whether it has finished.
  void Save(SaveDataWrapper saveData) override;
  // No tag (a save older than the introduction), a refused tag or true: finished at once;
  // false: the first page.
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override;

 private:
  void ShowFirstPage();
  void ShowPage(int index);
  void SetGameSpeed(float scale);

  int currentStep = 0;
  bool paused = false;  // this introduction stopped the game (and gives it back its speed)
  static inline bool completed = false;
};

}  // namespace cobbleton
