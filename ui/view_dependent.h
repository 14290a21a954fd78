// Scene objects and buttons tagged with a view: the object is active, or the button pressable,
// only while its view is current.
#pragma once

#include "engine/scene/component.h"
#include "ui/ui_manager.h"

namespace engine {
class Button;
}

namespace cobbleton {

class ViewDependentObject : public engine::Component {
 public:
  explicit ViewDependentObject(View view = View::Gameplay) : ActiveView(view) {}
  View ActiveView = View::Gameplay;

  void UpdateActivity(View current);

 private:
  friend class UIManager;
  bool listening_ = false;
};

class ViewDependentButton : public engine::Component {
 public:
  explicit ViewDependentButton(View view = View::Gameplay) : activeView(view) {}
  View activeView = View::Gameplay;
  // The button of this object, looked up when this first runs.
  engine::Button* butt = nullptr;

  void UpdateButton(View newView);

 protected:
  void Start() override;
};

}  // namespace cobbleton
