// A full panel (map, collection, store, daily rewards...). At most one is current: showing a
// window tells every registered window, and all but the new one hide.
#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace cobbleton {

class UIWindow : public engine::Component {
 public:
  ~UIWindow() override;

  // Runs when the current window is hidden (not when another window pushes it aside).
  engine::ActionList extraCloseAction;
  // Registered for window changes.
  bool ready = false;

  // The window shown last and not yet hidden; reads empty once that window is destroyed.
  static inline engine::Ref<UIWindow> currentWindow;
  [[nodiscard]] static UIWindow* CurrentWindow() { return currentWindow.Get(); }
  // A window is current (shown and not yet hidden).
  [[nodiscard]] static bool IsWindowActive() { return currentWindow.Get() != nullptr; }

  virtual void Show();
  virtual void Hide();

 protected:
  // Registers for window changes; runs when the window's object is first activated, or from
  // Show for a window that starts inactive.
  virtual void Initialise();
  // Undoes the registration; runs when the window's object is destroyed.
  virtual void TearDown();

  void Awake() override { Initialise(); }
  void OnDestroy() override { TearDown(); }

 private:
  void WindowUpdated(UIWindow* activeWindow);

  static inline engine::Event<UIWindow*> OnWindowChanged;
  engine::EventToken token_ = 0;
};

}  // namespace cobbleton
