/*
 * Matches a tagged view against the current one to activate an object or, once Start has
 * subscribed, to make a button pressable.
 */
#include "ui/view_dependent.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

void ViewDependentObject::UpdateActivity(View current) { Owner().SetActive(current == ActiveView); }

void ViewDependentButton::Start() {
  butt = Owner().GetComponent<engine::Button>();
  UIManager* manager = UIManager::Instance();
  if (!manager) {
    engine::Log::Warning("Object does not exist");
    return;
  }
  Subscribe(manager->OnViewChanged, [this](View view) { UpdateButton(view); });
}

void ViewDependentButton::UpdateButton(View newView) {
  // UpdateButton is public and butt is null until Start has run.
  if (butt) butt->interactable = newView == activeView;
}

}  // namespace cobbleton
