// The screen's three layers of presentation: the current view (the whole-screen mode), at most
// one current window (ui_window.h), and a stack of popups on top (ui_popup.h). The back key
// peels them off in that order: top popup, then the current window, then the application.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"

namespace cobbleton {

enum class View { Gameplay = 0, Loot = 1 };

class UIPopup;

class UIManager : public engine::Component, public engine::SingleInstance<UIManager> {
 public:
  UIManager() { WantsUpdate(); }

  View currentView = View::Gameplay;
  // Shown popups, oldest first, each once.
  std::vector<engine::Ref<UIPopup>> popups;
  engine::Event<View> OnViewChanged;

  // Stores the view and broadcasts it, also when it is the view already shown: a repeated
  // switch is how the scene puts every view-tagged object back in line.
  void SwitchView(View newView);

  void AddPopup(UIPopup* popup);
  void RemovePopup(UIPopup* popup);
  // The popup on top, or nullptr.
  [[nodiscard]] UIPopup* TopPopup();

  // The back key: hides the top popup, else the current window, else quits.
  void Back();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Subscribes every view-tagged object of the scene not yet listening.
  void ConnectViewDependentObjects();
};

}  // namespace cobbleton
