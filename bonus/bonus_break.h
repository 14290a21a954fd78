// BonusBreak: the desktop's advertising service, an honest stand-in. Showing an advert opens a
// full-screen "bonus break" panel in the game's own look with a short countdown (real time);
// when it runs out the advert is "finished", the Skip button makes it "skipped", and with no
// advert ready (or a set failure) it is "failed". Scripted play and tests choose the next
// outcome with SetNextResult: finished runs the countdown, skipped closes the panel at once as a
// skip would, failed reports failure without showing the panel.
//
// The game id is taken and never shown or logged.
#pragma once

#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "services/ad_manager.h"

namespace cobbleton {

class BonusBreak : public engine::Component, public engine::SingleInstance<BonusBreak>, public IAdvertService {
 public:
  BonusBreak() { WantsUpdate(); }

  // --- scene-set ---
  float length = 3;  // seconds of the countdown
  bool available = true;  // an advert can be had (false: every show fails)
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Label> countdownLabel;
  engine::Ref<engine::Button> skipButton;

  // The outcome of the next advert shown (one advert only).
  void SetNextResult(ShowResult result) { nextResult = result; }
  [[nodiscard]] bool Showing() const { return showing; }
  // The Skip button.
  void Skip();

  // --- IAdvertService ---
  void Initialize(const std::string& gameId, IAdvertListener& listener) override;
  [[nodiscard]] bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Close(ShowResult result);

  IAdvertListener* listener_ = nullptr;
  std::string placement_;
  std::optional<ShowResult> nextResult;
  std::optional<ShowResult> pending_;  // reported at the next frame
  bool showing = false;
  bool readyReported_ = false;
  float left_ = 0;
};

// The service with its panel on a canvas of its own, drawn over everything else.
BonusBreak& CreateBonusBreak(engine::Scene& scene);

}  // namespace cobbleton
