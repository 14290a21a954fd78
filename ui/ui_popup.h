// A small panel over everything else (level-up, bonus offer, confirmations). Popups stack in the
// order they were shown; the back key hides the newest first.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace cobbleton {

class UIPopup : public engine::Component {
 public:
  // Runs on every Hide, also for a popup that was never shown.
  engine::ActionList extraCloseAction;

  virtual void Show();
  virtual void Hide();

 protected:
  void OnDestroy() override;
};

}  // namespace cobbleton
