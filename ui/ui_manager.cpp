#include "ui/ui_manager.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "ui/ui_popup.h"
#include "ui/ui_window.h"
#include "ui/view_dependent.h"

namespace cobbleton {

void UIManager::Awake() {
  if (!RegisterInstance(this)) return;
  popups.clear();
  ConnectViewDependentObjects();
}

void UIManager::Start() {
  // Our scenes are built object by object, so objects made after the manager did not exist
  // when it woke; by the first frame the whole scene does.
  ConnectViewDependentObjects();
}

void UIManager::ConnectViewDependentObjects() {
  for (ViewDependentObject* object : GetScene().FindAllObjectsOfType<ViewDependentObject>()) {
    if (object->listening_) continue;
    object->listening_ = true;
    engine::Ref<ViewDependentObject> ref(object);
    object->Subscribe(OnViewChanged, [ref](View view) {
      if (ViewDependentObject* o = ref.Get()) o->UpdateActivity(view);
    });
  }
}

void UIManager::Update() {
  if (GetInput().GetKeyDown(engine::Key::Escape)) Back();
}

void UIManager::SwitchView(View newView) {
  currentView = newView;
  OnViewChanged.Raise(newView);
}

void UIManager::AddPopup(UIPopup* popup) {
  if (!popup) return;
  const bool listed = std::any_of(popups.begin(), popups.end(), [&](const auto& p) { return p.Get() == popup; });
  if (!listed) popups.emplace_back(popup);
}

void UIManager::RemovePopup(UIPopup* popup) {
  std::erase_if(popups, [&](const auto& p) { return p.Get() == popup || !p; });
}

UIPopup* UIManager::TopPopup() {
  // A popup destroyed while shown leaves an empty handle; it no longer takes a back press.
  std::erase_if(popups, [](const auto& p) { return !p; });
  return popups.empty() ? nullptr : popups.back().Get();
}

void UIManager::Back() {
  if (UIPopup* top = TopPopup()) {
    top->Hide();
  } else if (UIWindow* window = UIWindow::CurrentWindow()) {
    window->Hide();
  } else {
    GetRuntime().RequestQuit();
  }
}

}  // namespace cobbleton
