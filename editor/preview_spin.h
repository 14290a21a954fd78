// PreviewSpin: in the editor's preview mode, a drag with the left button turns the building
// about its vertical axis, a quarter degree per pixel (dragging left turns it one way, right the
// other). On the object that holds the building (the editor's); off outside preview mode, and
// the building faces the edit camera again when preview ends.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace cobbleton {

class BuildingEditor;

class PreviewSpin : public engine::Component {
 public:
  static constexpr float kDegreesPerPixel = 0.25f;

  PreviewSpin() { WantsUpdate(); }
  engine::Ref<BuildingEditor> editor;  // scene-set; else the one on the same object

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Vec2 previousPosition;
};

}  // namespace cobbleton
