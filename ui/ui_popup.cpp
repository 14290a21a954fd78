/*
 * Keeps the manager's popup stack in step with the popup's object: listed when shown, removed when
 * hidden or destroyed.
 */
#include "ui/ui_popup.h"

#include "engine/scene/scene_object.h"
#include "ui/ui_manager.h"

namespace cobbleton {

void UIPopup::Show() {
  if (UIManager* manager = UIManager::Instance()) manager->AddPopup(this);
  Owner().SetActive(true);
}

void UIPopup::Hide() {
  // Off the stack before the close action runs, so a Back from that action reaches the layer
  // below.
  if (UIManager* manager = UIManager::Instance()) manager->RemovePopup(this);
  extraCloseAction.Invoke();
  Owner().SetActive(false);
}

void UIPopup::OnDestroy() {
  if (UIManager* manager = UIManager::Instance()) manager->RemovePopup(this);
}

}  // namespace cobbleton
