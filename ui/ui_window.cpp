#include "ui/ui_window.h"

#include "engine/scene/scene_object.h"

namespace cobbleton {

UIWindow::~UIWindow() {
  // A window whose object never woke gets no OnDestroy; the static event must still forget it.
  if (ready) OnWindowChanged.Remove(token_);
}

void UIWindow::Initialise() {
  if (ready) return;
  token_ = OnWindowChanged.Add([this](UIWindow* active) { WindowUpdated(active); });
  ready = true;
}

void UIWindow::TearDown() {
  if (!ready) return;
  OnWindowChanged.Remove(token_);
  ready = false;
}

void UIWindow::Show() {
  if (!ready) Initialise();
  OnWindowChanged.Raise(this);
  Owner().SetActive(true);
}

void UIWindow::WindowUpdated(UIWindow* activeWindow) {
  currentWindow = engine::Ref<UIWindow>(activeWindow);
  // The new window is already current, so the others hide without their close actions.
  if (activeWindow != this) Hide();
}

void UIWindow::Hide() {
  Owner().SetActive(false);
  if (currentWindow.Get() == this) {
    currentWindow.Reset();
    extraCloseAction.Invoke();
  }
}

}  // namespace cobbleton
